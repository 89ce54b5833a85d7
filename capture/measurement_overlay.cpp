#include "capture/measurement_overlay.h"

#include <cstring>

#include "measure/measurement_session.h"

namespace {
// Frames the drawing must stay the same before it is kept: a pointer that
// enters a measurement moves every frame, and keeping costs two drawings.
constexpr int kSteadyFramesToKeep = 3;
}  // namespace

void MeasurementOverlay::Draw(MeasurementSession& session, Picture& frame) {
  if (frame.Width() != width_ || frame.Height() != height_) {
    width_ = frame.Width();
    height_ = frame.Height();
    Invalidate();
  }
  if (!valid_) {
    session.DrawAll(frame);
    if (++steadyFrames_ >= kSteadyFramesToKeep) Build(session, frame.Width(), frame.Height());
    return;
  }
  for (const Run& r : runs_)
    std::memcpy(frame.Row(r.row) + 3 * r.x, colours_.Row(r.row) + 3 * r.x, static_cast<std::size_t>(r.count) * 3);
}

void MeasurementOverlay::Build(MeasurementSession& session, int width, int height) {
  runs_.clear();
  Picture black(width, height, true);
  Picture white = Picture::Unfilled(width, height, true);
  if (black.Empty() || white.Empty()) return;  // memory short: stay with drawing directly
  white.Mat().setTo(cv::Scalar(255, 255, 255));
  session.DrawAll(black);
  session.DrawAll(white);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* a = black.Row(y);
    const std::uint8_t* b = white.Row(y);
    int x = 0;
    while (x < width) {
      while (x < width && std::memcmp(a + 3 * x, b + 3 * x, 3) != 0) ++x;
      const int start = x;
      while (x < width && std::memcmp(a + 3 * x, b + 3 * x, 3) == 0) ++x;
      if (x > start) runs_.push_back({y, start, x - start});
    }
  }
  colours_ = std::move(black);
  valid_ = true;
}
