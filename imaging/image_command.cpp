/*
 * Builds an image command's result and undo step off to the side, then commits both or neither.
 * Prepare runs the step's Build on the read-only picture and counts any memory shortage noticed on
 * the calling thread during it, so a result made while memory ran short is thrown away. Commit
 * then hands the result to the step's Install and moves the step into the history, so the step
 * must be committed only once. Resize goes through the same path with a ResizeStep and no
 * operation.
 */
#include "imaging/image_command.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "imaging/pixel_memory.h"

namespace {

// Runs a step's Build; when memory ran short anywhere in it (a pixel block,
// an operation's own buffer, or a throwing allocation) nothing is kept and
// the picture stays as it was.
PreparedImageCommand Prepare(const RasterImage& picture, std::unique_ptr<UndoStep> step, PixelProcess* op,
                             ProgressSink* progress) {
  PreparedImageCommand prepared;
  // Every early return below therefore reports a memory shortage, including a failed nothrow
  // allocation of the step.
  prepared.outcome = ImageCommandResult::kNoMemory;
  if (!step) return prepared;
  const std::uint64_t shortagesBefore = MemoryShortagesOnThisThread();
  bool built = false;
  try {
    built = step->Build(picture, op, prepared.result, progress);
    // Adjustments end at 24 bits, also for a picture that was not when the command began.
    if (built && op) prepared.result.ConvertTo24();
    // A result that failed to reach 24 bits counts as a failed build.
    if (!prepared.result.Empty() && op && prepared.result.BitsPerPixel() != 24) built = false;
  } catch (const std::bad_alloc&) {
    built = false;
  }
  // A shortage counted during Build fails the command even when Build itself returned true.
  if (!built || MemoryShortagesOnThisThread() != shortagesBefore) {
    prepared.result.Release();
    return prepared;
  }
  prepared.outcome = ImageCommandResult::kApplied;
  prepared.step = std::move(step);
  return prepared;
}

}  // namespace

PreparedImageCommand PrepareImageCommand(const RasterImage& picture, std::unique_ptr<PixelProcess> op,
                                         ProgressSink* progress) {
  if (!op) return {};
  return Prepare(picture, std::unique_ptr<UndoStep>(new (std::nothrow) UndoStep), op.get(), progress);
}

PreparedImageCommand PrepareResizeCommand(const RasterImage& picture, int width, int height, int quality,
                                          ProgressSink* progress) {
  return Prepare(picture, std::unique_ptr<UndoStep>(new (std::nothrow) ResizeStep(width, height, quality)), nullptr,
                 progress);
}

ImageCommandResult CommitImageCommand(PreparedImageCommand prepared, RasterImage& image, UndoHistory& history) {
  // A cancelled command still brings the picture to 24 bits, which the header says loses nothing.
  if (prepared.outcome == ImageCommandResult::kNothing) image.ConvertTo24();
  if (prepared.outcome != ImageCommandResult::kApplied) return prepared.outcome;
  // Install must run before AddStep, which takes ownership of the step.
  prepared.step->Install(image, std::move(prepared.result));
  history.AddStep(std::move(prepared.step));
  return ImageCommandResult::kApplied;
}

ImageCommandResult ExecuteImageCommand(RasterImage& image, UndoHistory& history, std::unique_ptr<PixelProcess> op,
                                       ProgressSink* progress) {
  return CommitImageCommand(PrepareImageCommand(image, std::move(op), progress), image, history);
}

ImageCommandResult ExecuteResizeCommand(RasterImage& image, UndoHistory& history, int width, int height, int quality,
                                        ProgressSink* progress) {
  return CommitImageCommand(PrepareResizeCommand(image, width, height, quality, progress), image, history);
}

ResizeCheck CheckResizeTarget(int& width, int& height) {
  if (width <= 0 || height <= 0) return ResizeCheck::kNotPositive;
  width = std::clamp(width, 1, 10000);
  height = std::clamp(height, 1, 10000);
  // Rows padded to 4-byte words, in KiB: 10000 × 10000 gives 7500 words × 10000 / 256 = 292968, so
  // kTooLarge; 5000 × 5000 gives 73242, so kOk.
  const std::int64_t kib =
      static_cast<std::int64_t>(height) * ((static_cast<std::int64_t>(width) * 24 + 31) / 32) / 256;
  return kib >= 204801 ? ResizeCheck::kTooLarge : ResizeCheck::kOk;
}
