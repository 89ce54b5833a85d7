/*
 * Keeps a document frame's proportions while the user drags its border. A left press records the
 * edge or corner under the pointer. Each move lets the base frame resize first, then replaces that
 * result with what ApplyChildSizingRule gives for the recorded edge. Release ends the drag. Plain
 * moves and other presses pass through unchanged.
 */
#include "shell/ui/proportional_frame.h"

#include <QMouseEvent>
#include <QStyle>

namespace {
// Right and bottom are computed as left + width and top + height; for example, x 10 with width 640
// gives right 650.
FrameRect ToFrameRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QRect ToQRect(const FrameRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
}  // namespace

std::optional<SizingEdge> ProportionalFrame::EdgeAt(const QPoint& pos) const {
  if (isMaximized() || isMinimized()) return std::nullopt;
  // The border is at least 4 pixels, even if the style reports a thinner frame.
  const int border = std::max(4, style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this));
  const int corner = border * 4;  // corners reach a little along each edge
  const int w = width(), h = height(), x = pos.x(), y = pos.y();
  const bool left = x < border, right = x >= w - border, top = y < border, bottom = y >= h - border;
  const bool nearLeft = x < corner, nearRight = x >= w - corner, nearTop = y < corner, nearBottom = y >= h - corner;
  // Corners are tested before plain edges. For example, with border 4, corner 16 and a 640 x 480
  // frame, the point (630, 478) is on the bottom edge and within 16 of the right side, so it is
  // BottomRight.
  if ((bottom && nearRight) || (right && nearBottom)) return SizingEdge::BottomRight;
  if ((bottom && nearLeft) || (left && nearBottom)) return SizingEdge::BottomLeft;
  if ((top && nearRight) || (right && nearTop)) return SizingEdge::TopRight;
  if ((top && nearLeft) || (left && nearTop)) return SizingEdge::TopLeft;
  if (left) return SizingEdge::Left;
  if (right) return SizingEdge::Right;
  if (top) return SizingEdge::Top;
  if (bottom) return SizingEdge::Bottom;
  return std::nullopt;
}

void ProportionalFrame::mousePressEvent(QMouseEvent* e) {
  // Only a left press on the border starts a sizing drag; any other press clears it.
  dragging_ = e->button() == Qt::LeftButton ? EdgeAt(e->position().toPoint()) : std::nullopt;
  DocumentFrame::mousePressEvent(e);
}

void ProportionalFrame::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) {
    DocumentFrame::mouseMoveEvent(e);
    return;
  }
  // Let the frame propose the step, then bend it to the proportion rule.
  const FrameRect before = ToFrameRect(geometry());
  DocumentFrame::mouseMoveEvent(e);
  const FrameRect proposed = ToFrameRect(geometry());
  // A step that only moves the window (the caption was grabbed) is left alone.
  if (proposed.Width() == before.Width() && proposed.Height() == before.Height()) return;
  const FrameRect adjusted = ApplyChildSizingRule(*dragging_, before, proposed);
  // The geometry is set again only when the rule changed it, which avoids a redundant resize.
  if (!(adjusted == proposed)) setGeometry(ToQRect(adjusted));
}

void ProportionalFrame::mouseReleaseEvent(QMouseEvent* e) {
  dragging_.reset();
  DocumentFrame::mouseReleaseEvent(e);
}
