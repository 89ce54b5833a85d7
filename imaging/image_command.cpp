#include "imaging/image_command.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "imaging/pixel_memory.h"

namespace {

// Runs a step's Execute; when memory ran short anywhere in it (a pixel block,
// an operation's own buffer, or a throwing allocation) the picture the step
// kept goes back into the document and no step is recorded.
template <typename Run>
ImageCommandResult RunStep(RasterImage& image, UndoHistory& history, std::unique_ptr<CUndoCommand> step, Run run) {
  const std::uint64_t shortagesBefore = MemoryShortagesOnThisThread();
  bool threw = false;
  try {
    run(*step);
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  if (threw || MemoryShortagesOnThisThread() != shortagesBefore) {
    step->GiveBack(image);
    return ImageCommandResult::kNoMemory;
  }
  history.AddStep(std::move(step));
  return ImageCommandResult::kApplied;
}

}  // namespace

ImageCommandResult ExecuteImageCommand(RasterImage& image, UndoHistory& history, std::unique_ptr<PixelProcess> op,
                                       ProgressSink* progress) {
  if (!op) {
    image.ConvertTo24();
    return ImageCommandResult::kNothing;
  }
  std::unique_ptr<CUndoCommand> step(new (std::nothrow) CUndoCommand);
  if (!step) return ImageCommandResult::kNoMemory;
  return RunStep(image, history, std::move(step), [&](CUndoCommand& s) {
    s.ExecuteInWorkingForm(image, *op, progress);
    image.ConvertTo24();  // a picture that was not 24-bit when the command began
    if (!image.Empty() && image.BitsPerPixel() != 24) NoteMemoryShortage();
  });
}

ImageCommandResult ExecuteResizeCommand(RasterImage& image, UndoHistory& history, int width, int height, int quality,
                                        ProgressSink* progress) {
  std::unique_ptr<CUndoCommand> step(new (std::nothrow) CUndoCommand_Stretch(width, height, quality));
  if (!step) return ImageCommandResult::kNoMemory;
  return RunStep(image, history, std::move(step), [&](CUndoCommand& s) { s.Execute(image, nullptr, progress); });
}

ResizeCheck CheckResizeTarget(int& width, int& height) {
  if (width <= 0 || height <= 0) return ResizeCheck::kNotPositive;
  width = std::clamp(width, 1, 10000);
  height = std::clamp(height, 1, 10000);
  const std::int64_t kib =
      static_cast<std::int64_t>(height) * ((static_cast<std::int64_t>(width) * 24 + 31) / 32) / 256;
  return kib >= 204801 ? ResizeCheck::kTooLarge : ResizeCheck::kOk;
}
