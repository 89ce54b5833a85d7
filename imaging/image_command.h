#pragma once
// The command frame of the adjustment menu, without its widgets: what the
// image window runs after its dialog (if any) returned OK. The window then
// updates its views and status bar. A command runs in two halves: Prepare
// reads the picture (never writes it) and builds the result and its undo
// step, so the window can run it on a worker thread while it still shows
// the picture; Commit puts the result in place and records the step.

#include <memory>

#include "imaging/pixel_process.h"
#include "imaging/raster_image.h"
#include "imaging/undo_history.h"

enum class ImageCommandResult : int {
  kApplied = 0,  // one undo step added (also when the operation did not accept the picture)
  kNothing,      // no operation (cancelled dialog): nothing recorded, picture unchanged
  kNoMemory,     // memory short: picture and history exactly as they were
};

struct PreparedImageCommand {
  ImageCommandResult outcome = ImageCommandResult::kNothing;
  std::unique_ptr<UndoStep> step;  // with kApplied
  RasterImage result;
};

// The adjustment command's first half (see ExecuteImageCommand); any thread,
// the picture only read.
PreparedImageCommand PrepareImageCommand(const RasterImage& picture, std::unique_ptr<PixelProcess> op,
                                         ProgressSink* progress);
// The resize command's first half (see ExecuteResizeCommand).
PreparedImageCommand PrepareResizeCommand(const RasterImage& picture, int width, int height, int quality,
                                          ProgressSink* progress);
// The second half, on the picture that was prepared from: the step keeps
// the picture, the result takes its place. Returns the outcome.
ImageCommandResult CommitImageCommand(PreparedImageCommand prepared, RasterImage& image, UndoHistory& history);

// Both halves at once. One undo step that keeps the picture and runs the operation on its 32-bit
// working form, converted back to 24 bits; the step is added even when the
// operation did not accept the picture. A null operation (cancelled dialog)
// records nothing and leaves the picture (24 → 32 → 24 bits loses nothing).
// A history with undo level 0 keeps no step: the picture the step kept is
// freed at once (batch use).
ImageCommandResult ExecuteImageCommand(RasterImage& image, UndoHistory& history, std::unique_ptr<PixelProcess> op,
                                       ProgressSink* progress);

// The resize command after its dialog: one resize step (no 32-bit form).
// quality 0 = nearest pixel, 1 = bilinear.
ImageCommandResult ExecuteResizeCommand(RasterImage& image, UndoHistory& history, int width, int height, int quality,
                                        ProgressSink* progress);

// The resize dialog's checks. Width and height are clamped to 1 … 10000 when
// they pass the first check.
enum class ResizeCheck : int {
  kOk = 0,
  kNotPositive = 39015,  // width or height not above 0 (message 39015)
  kTooLarge = 39016,     // the 24-bit picture would be 200 MiB or more (message 39016)
};
ResizeCheck CheckResizeTarget(int& width, int& height);
