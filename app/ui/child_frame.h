#pragma once
// The frames of document windows. CChildFrame (image and capture windows)
// keeps its outer rectangle close to 4 : 3 plus the caption while the user
// drags an edge or the bottom-right corner; CStaticChild (measurement
// windows) has no size rule. Both open maximised and restore to 640 x 480 at
// the top-left corner of the area.
// Thread-bound: the user-interface thread.

#include <optional>

#include "app/child_frame_sizing.h"
#include "app/ui/doc_view.h"

class CChildFrame : public CMDIChildWnd {
 public:
  CChildFrame() = default;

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

class CStaticChild : public CMDIChildWnd {
 public:
  CStaticChild() = default;
};
