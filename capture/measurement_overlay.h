#pragma once
// The measurements on every live frame without drawing them every frame.
// Measurements are drawn opaque (solid lines, circles and text, no
// blending), so what they leave on a frame does not depend on the frame:
// once they have stayed the same for a few frames they are drawn twice,
// on black and on white, and the pixels that came out the same both times
// are kept with their colours; each frame then only gets those pixels
// copied in. While they change (the pointer entering one, a command), they
// are drawn on the frame directly, as before.
// Qt-free. Thread-bound: the thread that handles the frames.

#include <cstdint>
#include <vector>

#include "platform/picture.h"

class MeasurementSession;

class MeasurementOverlay {
 public:
  // Something the drawing depends on may have changed (the measurements,
  // the pointer, the options): the next frames are drawn directly.
  void Invalidate() {
    valid_ = false;
    steadyFrames_ = 0;
  }
  // The session's measurements onto a bottom-up frame, exactly as
  // session.DrawAll(frame) would leave it.
  void Draw(MeasurementSession& session, Picture& frame);
  bool Cached() const { return valid_; }

 private:
  struct Run {
    int row, x, count;  // buffer row, first pixel, pixels
  };
  void Build(MeasurementSession& session, int width, int height);

  bool valid_ = false;
  int steadyFrames_ = 0;
  int width_ = 0, height_ = 0;
  Picture colours_;
  std::vector<Run> runs_;
};
