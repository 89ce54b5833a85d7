#pragma once
// Adjustment commands by name with NAME=VALUE parameters, for batch use: each
// builds the same operation the image window builds from its dialog (the
// defaults are the dialogs' defaults) and runs through the same command frame.

#include <map>
#include <span>
#include <string>
#include <vector>

#include "imaging/raster_image.h"
#include "imaging/undo_history.h"

struct AdjustRequest {
  std::string op;                     // "brightness", "resize", ...
  std::map<std::string, int> values;  // every parameter, defaults filled in
  std::vector<std::string> given;     // parameters named on the command line
};

// Parses "OP [NAME=VALUE ...] [OP ...]". On a bad token returns false and
// sets *error to a one-line message naming it.
bool ParseAdjustRequests(std::span<const std::string> tokens, std::vector<AdjustRequest>& out, std::string* error);

// One line per operation with its parameters, for the help text.
std::string AdjustUsage();

enum class AdjustOutcome : int {
  kDone = 0,
  kBadParameters,  // the picture makes the parameters invalid (resize target too large or not positive)
  kNoMemory,       // memory short: picture and history as they were
};

// Runs one parsed command on the image as the image window would (one undo
// step). On anything but kDone, *error says why in one line.
AdjustOutcome RunAdjustRequest(const AdjustRequest& request, RasterImage& image, UndoHistory& history,
                               ProgressSink* progress, std::string* error);
