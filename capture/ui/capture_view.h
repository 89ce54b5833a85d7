#pragma once
// The capture window's view: the live picture in the largest 4:3 box that
// fits, flush with the bottom, painted straight from the frame's rows (no
// copy), pixels repeated or dropped, never blended, with the pointer's cross
// drawn over it (never into the picture). Pointer events over the picture go
// to the measurements in picture coordinates; the cross stays where the
// pointer last was over the picture.
// Thread-bound: the user-interface thread.

#include <optional>

#include "capture/live_view_geometry.h"
#include "shell/ui/document_view.h"

class CaptureDocument;
class Picture;
class QPainter;

class CaptureView : public DocumentView {
 public:
  explicit CaptureView(CaptureDocument& document);
  // Where the picture is shown now (empty before the first frame).
  LiveViewRect Box() const;
  // The picture point under a view point, if it is over the picture.
  std::optional<LivePicturePoint> PictureAt(QPoint p) const;

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void DrawPointerCross(QPainter& painter, const Picture& frame, const QRect& shown) const;
  CaptureDocument& document_;
};
