#include "imaging/undo_history.h"

#include <cstring>
#include <utility>

#include "imaging/geometry_operations.h"

bool UndoStep::Build(const RasterImage& picture, PixelProcess* opOrNull, RasterImage& result, ProgressSink* progress) {
  result.Release();
  if (picture.Empty()) return true;  // the operation refuses it: nothing to change
  if (!opOrNull) {
    result = picture;
    return !result.Empty();
  }
  PixelProcess& op = *opOrNull;
  // Operations that write a new picture, and row-local ones, only read the
  // picture in Enter (their contract), so it may be handed to them as it is.
  RasterImage& source = const_cast<RasterImage&>(picture);
  if (op.SameBytesAtAnyDepth() && picture.BitsPerPixel() == 24) {
    if (op.WritesNewPicture()) {
      // Refused, or memory short: the picture stays as it was.
      if (!RunPixelProcessInto(op, source, result, progress)) result = picture;
      return !result.Empty();
    }
    if (op.RowLocal() && op.Kind() == ProcessKind::kPerPixel && op.Validate(picture)) {
      // Each row copied and stepped while in cache, in bands: no separate
      // copy of the whole picture first.
      if (!result.CreateSameShape(picture)) return false;
      const std::size_t rowBytes = static_cast<std::size_t>(picture.Width()) * 3;
      op.Enter(source);
      if (progress) progress->Reset();
      StepRowBands(op, picture.Height(), 0, true, progress, [&](PixelProcess& stepper, RasterImage&, int y) {
        std::memcpy(result.Row(y), picture.Row(y), rowBytes);
        stepper.StepRow(result, y, result.Row(y));
      });
      op.Leave(result);
      return true;
    }
    result = picture;
    if (result.Empty()) return false;
    RunPixelProcess(op, result, progress);
    return true;
  }
  if (op.RowLocal() && op.Kind() == ProcessKind::kPerPixel && picture.BitsPerPixel() == 24) {
    if (!op.Validate(picture)) {
      result = picture;
      return !result.Empty();
    }
    const int w = picture.Width(), h = picture.Height();
    if (result.CreateLike(picture, 24, false)) {  // every row is written
      op.Enter(source);
      if (progress) progress->Reset();
      const bool stepped = StepRowBands(op, h, w, true, progress, [&](PixelProcess& stepper, RasterImage& line, int y) {
        std::uint8_t* row = line.Row(0);
        RasterImage::Row24To32(picture.Row(y), row, w);
        stepper.StepRow(line, y, row);
        RasterImage::Row32To24(row, result.Row(y), w);
      });
      op.Leave(result);
      if (stepped) return true;
    }
    result.Release();
  }
  result = picture.ConvertedTo(32);
  if (result.Empty()) return false;
  RunPixelProcessTo24(op, result, progress);
  return true;
}

void UndoStep::Undo(RasterImage& image) {
  // Copying an empty picture changes nothing, so an empty before-image leaves
  // the document as it is.
  if (kept_.Empty()) return;
  std::swap(kept_, image);
  undone_ = true;
}

void UndoStep::Redo(RasterImage& image) {
  if (kept_.Empty()) return;
  std::swap(kept_, image);
  undone_ = false;
}

bool ResizeStep::Build(const RasterImage& picture, PixelProcess*, RasterImage& result, ProgressSink* progress) {
  const bool resized = interpolation_ == kNearest ? ResizeNearest(picture, width_, height_, result)
                                                  : ResizeBilinear(picture, width_, height_, result, progress);
  if (!resized) result = picture;
  return !result.Empty() || picture.Empty();
}

bool UndoHistory::AddStep(std::unique_ptr<UndoStep> step) {
  if (level_ < 1 || !step) return false;
  while (!redo_.empty()) redo_.pop_back();
  if (static_cast<int>(undo_.size()) >= level_) undo_.pop_front();
  undo_.push_back(std::move(step));
  return true;
}

void UndoHistory::Undo(RasterImage& image) {
  if (undo_.empty()) return;
  undo_.back()->Undo(image);
  redo_.push_front(std::move(undo_.back()));
  undo_.pop_back();
}

void UndoHistory::Redo(RasterImage& image) {
  if (redo_.empty()) return;
  redo_.front()->Redo(image);
  undo_.push_back(std::move(redo_.front()));
  redo_.pop_front();
}

void UndoHistory::SetUndoLevel(int n) {
  if (n < 0) return;
  level_ = n;
  int excess = UndoCount() + RedoCount() - n;
  while (excess > 0 && !redo_.empty()) redo_.pop_back(), --excess;
  while (excess > 0 && !undo_.empty()) undo_.pop_front(), --excess;
}

void UndoHistory::Clear() {
  while (!redo_.empty()) redo_.pop_back();
  while (!undo_.empty()) undo_.pop_back();
}
