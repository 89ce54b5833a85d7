#pragma once
// The picture of a measurement window: the source picture, never drawn on;
// the working picture, the source with the measurements drawn on it; and
// the part of it on screen with the pointer's cross. Pictures are stored
// bottom-up (buffer row 0 is the bottom row), as the view maps the pointer:
// picture y = picture height - view y.
//
// Showing costs what is on screen, not what the picture holds: only the
// shown part of the working picture is refilled from the source before the
// measurements are drawn, and the measurements are drawn on the whole
// working picture, so every pixel shown is exactly the pixel of a full
// redraw. The rest of the working picture goes stale until it is shown or
// the whole is asked for.
// Qt-free. Thread-bound: the user-interface thread.

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include "platform/picture.h"

class MeasurementSession;

// Size of the view's scroll area while a window has no picture.
constexpr int kNoPictureWidth = 640;
constexpr int kNoPictureHeight = 480;

// A view point (top-left origin, scrolled) in picture coordinates.
inline cv::Point PictureFromView(cv::Point view, int scrollHeight) { return {view.x, scrollHeight - view.y}; }

class StillPicture {
 public:
  bool Empty() const { return source_.Empty(); }
  int Width() const { return source_.Width(); }
  int Height() const { return source_.Height(); }
  // The scroll size of the view: the picture's size, 640 x 480 without one.
  cv::Size ScrollSize() const;

  // Takes a 24-bit picture as the source; a top-down one is turned bottom-up.
  void Attach(Picture picture);
  // Drops the pictures (a window without a picture shows nothing).
  void Release();
  const Picture& Source() const { return source_; }

  // The working picture refilled and drawn over its whole area (go to edit,
  // save picture). Empty without a source.
  const Picture& DrawWhole(MeasurementSession& session);

  // The view rectangle `area` (clipped to the picture) of the working picture,
  // refilled and drawn, with the pointer's cross at the session's mouse
  // position, as 32-bit pixels (blue, green, red, 255), top row first, into
  // out (CV_8UC4, reallocated to the clipped area's size when it differs).
  // Returns the clipped area; empty without a source.
  cv::Rect DrawShown(MeasurementSession& session, cv::Rect area, cv::Mat& out);

 private:
  bool EnsureWorking();
  Picture source_;
  Picture working_;
};
