#pragma once
// The frame of image and capture windows: while the user drags an edge or
// the bottom-right corner, its outer rectangle keeps close to 4 : 3 plus the
// caption (child_frame_sizing.h).
// Thread-bound: the user-interface thread.

#include <optional>

#include "shell/child_frame_sizing.h"
#include "shell/ui/document_frame.h"

class ProportionalFrame : public DocumentFrame {
 public:
  using DocumentFrame::DocumentFrame;

  // The edge or corner under a point of the frame (frame coordinates), or
  // nothing when the point is not on the border.
  std::optional<SizingEdge> EdgeAt(const QPoint& pos) const;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::optional<SizingEdge> dragging_;
};
