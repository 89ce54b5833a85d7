#include "imaging/undo_history.h"

#include <utility>

#include "imaging/geometry_operations.h"

void CUndoCommand::Execute(RasterImage& image, PixelProcess* op, ProgressSink* progress) {
  if (op == nullptr) return;
  kept_ = image;
  RunPixelProcess(*op, image, progress);
}

void CUndoCommand::ExecuteInWorkingForm(RasterImage& image, PixelProcess& op, ProgressSink* progress) {
  if (image.Empty()) {
    RunPixelProcess(op, image, progress);  // refuses: nothing to change
    return;
  }
  kept_ = std::move(image);
  if (op.SameBytesAtAnyDepth() && kept_.BitsPerPixel() == 24) {
    if (op.WritesNewPicture()) {
      // Refused, or memory short: the picture stays as it was.
      if (!RunPixelProcessInto(op, kept_, image, progress)) image = kept_;
      return;
    }
    image = kept_;
    RunPixelProcess(op, image, progress);
    return;
  }
  if (op.RowLocal() && op.Kind() == ProcessKind::kPerPixel && kept_.BitsPerPixel() == 24) {
    if (!op.Validate(kept_)) {
      image = kept_;
      return;
    }
    RasterImage out, line;
    const int w = kept_.Width(), h = kept_.Height();
    if (out.CreateLike(kept_, 24, false) && line.Create(w, 1, 32)) {  // every row is written
      op.Enter(kept_);
      if (progress) progress->Reset();
      std::uint8_t* row = line.Row(0);
      int shown = -1;
      for (int y = 0; y < h; ++y) {
        RasterImage::Row24To32(kept_.Row(y), row, w);
        op.StepRow(line, y, row);
        RasterImage::Row32To24(row, out.Row(y), w);
        const int percent = static_cast<int>(100LL * (y + 1) / h);
        if (progress && percent != shown) progress->SetPercent(shown = percent);
      }
      op.Leave(out);
      image = std::move(out);
      return;
    }
  }
  image = kept_.ConvertedTo(32);
  if (image.Empty()) {  // out of memory: the picture stays as it was
    image = std::move(kept_);
    return;
  }
  RunPixelProcessTo24(op, image, progress);
}

void CUndoCommand::Undo(RasterImage& image) {
  // Copying an empty picture changes nothing, so an empty before-image leaves
  // the document as it is.
  if (kept_.Empty()) return;
  std::swap(kept_, image);
  undone_ = true;
}

void CUndoCommand::Redo(RasterImage& image) {
  if (kept_.Empty()) return;
  std::swap(kept_, image);
  undone_ = false;
}

void CUndoCommand_Stretch::Execute(RasterImage& image, PixelProcess*, ProgressSink* progress) {
  kept_ = std::move(image);
  const bool resized = quality_ == kGood ? ResizeNearest(kept_, width_, height_, image)
                                         : ResizeBilinear(kept_, width_, height_, image, progress);
  if (!resized) image = kept_;
}

bool UndoHistory::AddStep(std::unique_ptr<CUndoCommand> step) {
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
