/*
 * Prepares each live frame for display: it draws the measurements on the frame, either directly or
 * from a cached overlay, and then produces the snapshot, smoothed or not. The frame and the
 * snapshot are kept by the caller between calls, so their buffers are reused from one frame to the
 * next.
 */
#include "capture/live_frame.h"

#include <opencv2/imgproc.hpp>
#include <utility>

#include "capture/measurement_overlay.h"
#include "measure/measurement_session.h"

void ProcessLiveFrame(Picture& frame, MeasurementSession& session, NoiseMode noise, Picture& snapshot,
                      const std::function<void(const Picture& snapshot)>& afterSnapshot, MeasurementOverlay* overlay) {
  if (frame.Empty()) return;
  // Marked bottom-up before drawing, so the measurements land on the rows they count from the
  // bottom.
  frame.SetBottomUp(true);
  if (overlay)
    overlay->Draw(session, frame);
  else
    session.DrawAll(frame);
  // Smoothing writes a new picture into the snapshot, so the frame keeps its own buffer. The
  // snapshot is reallocated only when the frame size changes.
  if (noise == NoiseMode::kLight || noise == NoiseMode::kStrong) {
    if (snapshot.Width() != frame.Width() || snapshot.Height() != frame.Height())
      snapshot = Picture::Unfilled(frame.Width(), frame.Height(), true);
    // Kernel 5×5 for light smoothing and 9×9 for strong, both with sigma 1.0 in x and y.
    const int k = noise == NoiseMode::kLight ? 5 : 9;
    cv::GaussianBlur(frame.Mat(), snapshot.Mat(), cv::Size(k, k), 1.0, 1.0);
  } else {
    std::swap(frame, snapshot);  // the frame as it is; its buffer goes back for the next one
    // After the swap the frame holds the old snapshot's buffer; it is replaced only when the size
    // has changed, e.g. on the first frame or after a mode change.
    if (frame.Width() != snapshot.Width() || frame.Height() != snapshot.Height())
      frame = Picture::Unfilled(snapshot.Width(), snapshot.Height(), true);
  }
  // Set again because the swapped-in or reallocated buffer may not carry the flag.
  snapshot.SetBottomUp(true);
  if (afterSnapshot) afterSnapshot(snapshot);
}
