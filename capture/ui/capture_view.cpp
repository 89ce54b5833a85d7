/*
 * Shows the capture document's newest processed frame inside the box LiveViewBox computes, and
 * turns pointer events over it into picture coordinates for the document's measurements. Each
 * paint reads the frame fresh from the document, and the document's Changed signal schedules that
 * paint. The first show queues FirstShown so the camera is chosen only once the window is on
 * screen. The mouse handlers all convert through PictureAt and drop events that fall outside the
 * picture.
 */
#include "capture/ui/capture_view.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "capture/ui/capture_document.h"
#include "platform/ui/upright_drawing.h"
#include "shell/menu_layout.h"

CaptureView::CaptureView(CaptureDocument& document) : document_(document) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
  // Each Changed from the document, such as a newly taken frame, schedules a repaint; qOverload
  // selects the argument-less update().
  connect(&document, &Document::Changed, this, qOverload<>(&QWidget::update));
}

LiveViewRect CaptureView::Box() const {
  const Picture* frame = document_.Frame();
  // Before the first frame the box is empty, so paintEvent fills the whole view black.
  return frame ? LiveViewBox(width(), height(), frame->Width(), frame->Height()) : LiveViewRect{};
}

std::optional<LivePicturePoint> CaptureView::PictureAt(QPoint p) const {
  const Picture* frame = document_.Frame();
  if (!frame) return std::nullopt;
  return LivePictureAt(Box(), frame->Width(), frame->Height(), p.x(), p.y());
}

void CaptureView::showEvent(QShowEvent* e) {
  // The zero-delay timer below runs FirstShown from the event loop after this event returns;
  // because the document is the timer's context object, the call is dropped if the document is
  // destroyed first.
  DocumentView::showEvent(e);
  // The camera is chosen once the window is on screen.
  QTimer::singleShot(0, &document_, [d = &document_] { d->FirstShown(); });
}

void CaptureView::DrawPointerCross(QPainter& painter, const Picture& frame, const QRect& shown) const {
  // 15 picture pixels each way from the pointer's picture point, blue, one
  // screen pixel wide whatever the scale, so it never drops out of a reduced picture.
  constexpr int kArm = 15;
  const cv::Point p = document_.Session().mousePos;
  // Scale from picture pixels to screen pixels per axis; x and y map a picture pixel's centre onto
  // the screen, with y flipping rows because the frame is bottom-up. E.g. a 640x480 frame shown at
  // 320x240 gives sx 0.5, and picture point (100, 0) lands at left+50.25, top+239.75.
  const double sx = static_cast<double>(shown.width()) / frame.Width();
  const double sy = static_cast<double>(shown.height()) / frame.Height();
  const auto x = [&](double px) { return shown.left() + (px + 0.5) * sx; };
  const auto y = [&](double py) { return shown.top() + (frame.Height() - 1 - py + 0.5) * sy; };
  painter.save();
  // The clip stops arms near an edge from spilling onto the black border.
  painter.setClipRect(shown);
  painter.setPen(QPen(QColor(0, 0, 255), 0));
  painter.drawLine(QPointF(x(p.x - kArm), y(p.y)), QPointF(x(p.x + kArm), y(p.y)));
  painter.drawLine(QPointF(x(p.x), y(p.y - kArm)), QPointF(x(p.x), y(p.y + kArm)));
  painter.restore();
}

void CaptureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const Picture* frame = document_.Frame();
  const LiveViewRect box = Box();
  const QRect shown(box.x, box.y, box.width, box.height);
  if (frame && !shown.isEmpty()) {
    // The QImage wraps the frame's rows without copying, so the frame must not change until the
    // draw returns.
    DrawUpright(painter, QImage(frame->Data(), frame->Width(), frame->Height(), frame->Stride(), QImage::Format_BGR888),
                shown);
    DrawPointerCross(painter, *frame, shown);
  }
  // Everything outside the picture box is painted black here, because WA_OpaquePaintEvent stops Qt
  // from clearing the background first.
  const QRegion rest = QRegion(rect()) - QRegion(shown);
  for (const QRect& r : rest) painter.fillRect(r, Qt::black);
}

void CaptureView::mouseMoveEvent(QMouseEvent* e) {
  // Moves outside the picture are ignored, which is why the cross stays where the pointer last was
  // over it.
  if (const auto p = PictureAt(e->position().toPoint())) document_.MouseMoved({p->x, p->y});
}

void CaptureView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::RightButton) return;
  const auto p = PictureAt(e->position().toPoint());
  if (!p) return;
  // Bit 2 marks the right-button press itself; 1 left held, 4 Shift, 8 Control, 16 middle held.
  // E.g. a right press with Shift held gives 6.
  int flags = 2;
  if (e->buttons() & Qt::LeftButton) flags |= 1;
  if (e->modifiers() & Qt::ShiftModifier) flags |= 4;
  if (e->modifiers() & Qt::ControlModifier) flags |= 8;
  if (e->buttons() & Qt::MiddleButton) flags |= 16;
  document_.MouseButtonDown({p->x, p->y}, flags);
}

void CaptureView::mouseReleaseEvent(QMouseEvent* e) {
  // Only a left-button release over the picture counts as a click.
  if (e->button() != Qt::LeftButton) return;
  if (const auto p = PictureAt(e->position().toPoint())) document_.MouseClicked({p->x, p->y});
}

void CaptureView::contextMenuEvent(QContextMenuEvent* e) {
  // Each context menu the session names is shown in turn at the pointer; numbers with no menu are
  // skipped.
  for (int number : document_.Session().ContextMenus())
    if (const MenuItem* menu = ContextMenu(number)) ShowContextMenu(*menu, e->globalPos());
}
