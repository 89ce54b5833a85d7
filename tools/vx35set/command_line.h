#pragma once
// vx35set's command line: no arguments opens the dialog; the options list the
// cameras or export one camera's settings without a window, for scripts.
// Qt-free. Thread-compatible.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "capture/v4l2_node.h"

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // camera cannot be opened, file cannot be written
inline constexpr int kExitUsage = 2;   // bad arguments

struct CommandLine {
  enum class Mode { kDialog, kList, kExport, kHelp, kVersion };
  Mode mode = Mode::kDialog;
  int device = 0;                // kExport: the position in the list
  std::filesystem::path output;  // kExport: the file; empty for VX35.INI here
};

// The arguments after the program name; false with *error for anything not
// understood.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error);

// The usage text of --help.
std::string UsageText(const std::string& version);

// Runs every mode but the dialog; the process's exit status.
int RunCommandLine(const CommandLine& line, V4l2Nodes& nodes, const std::string& version, std::ostream& out,
                   std::ostream& err);
