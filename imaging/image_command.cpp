#include "imaging/image_command.h"

#include <algorithm>
#include <cstdint>
#include <new>

bool ExecuteImageCommand(RasterImage& image, UndoHistory& history, std::unique_ptr<PixelProcess> op,
                         ProgressSink* progress) {
  if (!op) {
    image.ConvertTo24();
    return false;
  }
  std::unique_ptr<CUndoCommand> step(new (std::nothrow) CUndoCommand);
  if (!step) return false;
  step->ExecuteInWorkingForm(image, *op, progress);
  image.ConvertTo24();  // a picture that was not 24-bit when the command began
  return history.AddStep(std::move(step));
}

bool ExecuteResizeCommand(RasterImage& image, UndoHistory& history, int width, int height, int quality,
                          ProgressSink* progress) {
  std::unique_ptr<CUndoCommand> step(new (std::nothrow) CUndoCommand_Stretch(width, height, quality));
  if (!step) return false;
  step->Execute(image, nullptr, progress);
  return history.AddStep(std::move(step));
}

int CheckResizeTarget(int& width, int& height) {
  if (width <= 0 || height <= 0) return 39015;
  width = std::clamp(width, 1, 10000);
  height = std::clamp(height, 1, 10000);
  const std::int64_t kib =
      static_cast<std::int64_t>(height) * ((static_cast<std::int64_t>(width) * 24 + 31) / 32) / 256;
  return kib >= 204801 ? 39016 : 0;
}
