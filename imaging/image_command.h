#pragma once
// The command frame of the adjustment menu, without its widgets: what the
// image window runs after its dialog (if any) returned OK. The window then
// updates its views and status bar.

#include <memory>

#include "imaging/pixel_process.h"
#include "imaging/raster_image.h"
#include "imaging/undo_history.h"

// One undo step that keeps the picture and runs the operation on its 32-bit
// working form, converted back to 24 bits; the step is added even when the
// operation did not accept the picture. A null operation (cancelled dialog)
// records nothing and leaves the picture (24 → 32 → 24 bits loses nothing).
// Returns whether a step was added.
bool ExecuteImageCommand(RasterImage& image, UndoHistory& history, std::unique_ptr<PixelProcess> op,
                         ProgressSink* progress);

// The resize command after its dialog: one resize step (no 32-bit form).
// quality 0 = nearest pixel, 1 = bilinear. Returns whether a step was added.
bool ExecuteResizeCommand(RasterImage& image, UndoHistory& history, int width, int height, int quality,
                          ProgressSink* progress);

// The resize dialog's checks: 0 ok, 39015 width or height not above 0,
// 39016 the 24-bit picture would be 200 MiB or more. Width and height are
// clamped to 1 … 10000 when they pass the first check.
int CheckResizeTarget(int& width, int& height);
