#include "capture/live_frame.h"

#include <opencv2/imgproc.hpp>

#include "measure/canvas.h"
#include "measure/main_manager.h"

void ProcessLiveFrame(Picture& frame, CMainManager& manager, NoiseMode noise, Picture& snapshot,
                      const std::function<void(const Picture& snapshot)>& afterSnapshot) {
  if (frame.Empty()) return;
  frame.SetBottomUp(true);
  manager.DrawAll(frame);
  if (noise == NoiseMode::kLight || noise == NoiseMode::kStrong) {
    const int k = noise == NoiseMode::kLight ? 5 : 9;
    cv::GaussianBlur(frame.Mat(), frame.Mat(), cv::Size(k, k), 1.0, 1.0);
  }
  if (snapshot.Width() != frame.Width() || snapshot.Height() != frame.Height())
    snapshot = Picture::Unfilled(frame.Width(), frame.Height(), true);
  snapshot.SetBottomUp(true);
  snapshot.CopyPixelsFrom(frame);
  if (afterSnapshot) afterSnapshot(snapshot);
  Canvas canvas(frame);
  DrawPointerCross(canvas, manager.mousePos.x, manager.mousePos.y);
}
