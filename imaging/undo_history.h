#pragma once
// Undo and redo of image edits. A step keeps the picture it replaced; undo
// and redo exchange it with the document picture by moving buffers, so a
// step always holds exactly one picture and nothing is copied on undo/redo.
// Thread-bound, like the document that owns it.

#include <deque>
#include <memory>

#include "imaging/pixel_process.h"
#include "imaging/raster_image.h"

class UndoStep {
 public:
  virtual ~UndoStep() = default;
  // What the step puts in place of the picture, built from the picture
  // without writing to it (so the picture can still be shown meanwhile, from
  // another thread). The adjustment command's form: the operation runs on a
  // 32-bit working form made from the picture and the result comes back at
  // 24 bits; same pixels as working on a 32-bit copy, one buffer fewer. An
  // operation that refuses the picture, or none, gives a copy of it. False
  // when memory ran short (the result then means nothing).
  virtual bool Build(const RasterImage& picture, PixelProcess* op, RasterImage& result, ProgressSink* progress);
  // The step keeps the picture and the result takes its place.
  void Install(RasterImage& image, RasterImage&& result) {
    kept_ = std::move(image);
    image = std::move(result);
  }
  // The image becomes the before-image; the replaced image is kept for redo.
  void Undo(RasterImage& image);
  // The image becomes the after-image again; the replaced image is kept for undo.
  void Redo(RasterImage& image);

  // The picture the step holds: the before-image until undone, then the after-image.
  const RasterImage& Kept() const { return kept_; }

 protected:
  RasterImage kept_;
  bool undone_ = false;
};

// The resize step: it builds a resized picture (it takes no operation).
class ResizeStep : public UndoStep {
 public:
  enum Interpolation : int { kNearest = 0, kBilinear = 1 };
  ResizeStep(int width, int height, int quality) : width_(width), height_(height), interpolation_(quality) {}
  bool Build(const RasterImage& picture, PixelProcess* op, RasterImage& result, ProgressSink* progress) override;

 private:
  int width_, height_, interpolation_;
};

class UndoHistory {
 public:
  static constexpr int kDefaultLevel = 20;

  // Returns whether the step was kept (level ≥ 1 and a step given).
  bool AddStep(std::unique_ptr<UndoStep> step);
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
  std::deque<std::unique_ptr<UndoStep>> undo_, redo_;  // front = oldest / next to redo
  int level_ = kDefaultLevel;
};
