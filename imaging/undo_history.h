#pragma once
// Undo and redo of image edits. A step keeps the picture it replaced; undo
// and redo exchange it with the document picture by moving buffers, so a
// step always holds exactly one picture and nothing is copied on undo/redo.
// Thread-bound, like the document that owns it.

#include <deque>
#include <memory>

#include "imaging/pixel_process.h"
#include "imaging/raster_image.h"

class CUndoCommand {
 public:
  virtual ~CUndoCommand() = default;
  // Copies the image into the before-image, then runs the operation on the
  // image. Without an operation nothing happens.
  virtual void Execute(RasterImage& image, PixelProcess* op, ProgressSink* progress);
  // The adjustment command's form of Execute: the step keeps the picture as
  // it was (24 bits), the operation runs on a 32-bit working copy made from
  // it, and the result is converted back to 24 bits. Same pixels as copying
  // the 32-bit form, one buffer fewer and no copy.
  void ExecuteInWorkingForm(RasterImage& image, PixelProcess& op, ProgressSink* progress);
  // The image becomes the before-image; the replaced image is kept for redo.
  void Undo(RasterImage& image);
  // The image becomes the after-image again; the replaced image is kept for undo.
  void Redo(RasterImage& image);

  // A step that failed for want of memory: the picture it kept (the picture
  // as it was before Execute) goes back to the document.
  void GiveBack(RasterImage& image) {
    if (!kept_.Empty()) image = std::move(kept_);
  }

  // The picture the step holds: the before-image until undone, then the after-image.
  const RasterImage& Kept() const { return kept_; }

 protected:
  RasterImage kept_;
  bool undone_ = false;
};

// The resize step: its own Execute resizes instead of running an operation.
class CUndoCommand_Stretch : public CUndoCommand {
 public:
  enum Quality : int { kGood = 0, kBest = 1 };
  CUndoCommand_Stretch(int width, int height, int quality) : width_(width), height_(height), quality_(quality) {}
  void Execute(RasterImage& image, PixelProcess* op, ProgressSink* progress) override;

 private:
  int width_, height_, quality_;
};

class UndoHistory {
 public:
  static constexpr int kDefaultLevel = 20;

  // Returns whether the step was kept (level ≥ 1 and a step given).
  bool AddStep(std::unique_ptr<CUndoCommand> step);
  void Undo(RasterImage& image);
  void Redo(RasterImage& image);
  // n < 0 changes nothing; lowering drops redo steps (farthest first), then
  // the oldest undo steps.
  void SetUndoLevel(int n);
  int UndoLevel() const { return level_; }
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  int UndoCount() const { return static_cast<int>(undo_.size()); }
  int RedoCount() const { return static_cast<int>(redo_.size()); }
  void Clear();
  ~UndoHistory() { Clear(); }

 private:
  std::deque<std::unique_ptr<CUndoCommand>> undo_, redo_;  // front = oldest / next to redo
  int level_ = kDefaultLevel;
};
