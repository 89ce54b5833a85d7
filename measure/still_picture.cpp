#include "measure/still_picture.h"

#include <opencv2/imgproc.hpp>

#include "measure/canvas.h"
#include "measure/measurement_session.h"

cv::Size StillPicture::ScrollSize() const {
  return Empty() ? cv::Size(kNoPictureWidth, kNoPictureHeight) : cv::Size(Width(), Height());
}

void StillPicture::Attach(Picture picture) {
  if (!picture.Empty() && !picture.BottomUp()) {
    cv::flip(picture.Mat(), picture.Mat(), 0);
    picture.SetBottomUp(true);
  }
  source_ = std::move(picture);
  working_ = Picture();
}

void StillPicture::Release() {
  source_ = Picture();
  working_ = Picture();
}

bool StillPicture::EnsureWorking() {
  if (source_.Empty()) return false;
  if (working_.Width() != source_.Width() || working_.Height() != source_.Height())
    working_ = Picture::Unfilled(source_.Width(), source_.Height(), true);  // filled before it is shown
  return true;
}

const Picture& StillPicture::DrawWhole(MeasurementSession& session) {
  if (EnsureWorking()) {
    working_.CopyPixelsFrom(source_);
    session.DrawAll(working_);
  }
  return working_;
}

cv::Rect StillPicture::DrawShown(MeasurementSession& session, cv::Rect area, cv::Mat& out) {
  if (!EnsureWorking()) return {};
  const int h = Height();
  area &= cv::Rect(0, 0, Width(), h);
  if (area.empty()) return {};
  // Screen rows y .. y + height - 1 are buffer rows h - y - height .. h - y - 1.
  const cv::Rect rows(area.x, h - area.y - area.height, area.width, area.height);
  source_.Mat()(rows).copyTo(working_.Mat()(rows));
  session.DrawAll(working_, rows);

  out.create(area.height, area.width, CV_8UC4);
  const cv::Mat shown = working_.Mat()(rows);
  for (int i = 0; i < area.height; ++i) {
    cv::Mat to = out.row(i);
    cv::cvtColor(shown.row(area.height - 1 - i), to, cv::COLOR_BGR2BGRA);
  }
  // The cross at buffer point (x, y) is shown at screen row h - 1 - y.
  const cv::Point m = session.mousePos;
  const std::int64_t x = std::int64_t{m.x} - area.x;
  const std::int64_t y = std::int64_t{h} - 1 - m.y - area.y;
  // Never part of the working picture, so go to edit and saved pictures are free of it.
  Canvas canvas(out, false);  // clips what lies far outside, as for the measurements
  DrawPointerCross(canvas, x, y);
  return area;
}
