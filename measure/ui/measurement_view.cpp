/*
 * Implements the measurement window's view as a scroll area whose viewport paints only the visible
 * part of the still picture and passes the pointer on to the document. When the document changes,
 * Area marks its cached pixels stale, recomputes the scroll ranges and schedules a paint. A paint
 * asks the picture to refill pixels_ only when the cache is stale or the visible rectangle moved,
 * then copies the exposed part to the screen. Pointer positions are shifted by the scroll offset
 * and turned into picture coordinates before they reach the document.
 */
#include "measure/ui/measurement_view.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <opencv2/core/mat.hpp>

#include "measure/ui/measurement_document.h"
#include "shell/menu_layout.h"

class MeasurementView::Area : public QAbstractScrollArea {
 public:
  Area(MeasurementDocument& document, MeasurementView& view) : document_(document), view_(view) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::CrossCursor);
    // Every paint fills the whole viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // A change can alter ScrollSize, so the ranges are recomputed before the repaint; stale_
    // forces a refill even when the visible rectangle stays the same.
    connect(&document, &Document::Changed, this, [this] {
      stale_ = true;
      UpdateScrollRange();
      viewport()->update();
    });
    UpdateScrollRange();
  }

  // Counts the paints that refilled pixels_; MeasurementView::Redraws reads it.
  long long redraws = 0;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollRange();
  }
  // Only a repaint is needed: paintEvent reads the scroll bars itself, and the moved visible
  // rectangle makes it refill.
  void scrollContentsBy(int, int) override { viewport()->update(); }

  void paintEvent(QPaintEvent* e) override {
    QPainter painter(viewport());
    const QPoint offset = Offset();
    const QRect visible(offset, viewport()->size());
    StillPicture& picture = document_.Pictures();
    QRect shown;
    if (!picture.Empty()) {
      const cv::Rect area(visible.x(), visible.y(), visible.width(), visible.height());
      // A paint caused only by an expose, with the same scroll values and no document change,
      // skips DrawShown and reuses pixels_.
      if (stale_ || area != drawnFor_) {
        shownArea_ = picture.DrawShown(document_.Session(), area, pixels_);
        drawnFor_ = area;
        stale_ = false;
        ++redraws;
      }
      shown = QRect(shownArea_.x, shownArea_.y, shownArea_.width, shownArea_.height);
      if (!shown.isEmpty()) {
        // The QImage wraps pixels_ without copying, using step[0] as the row stride in bytes; it
        // lives only for this paint.
        const QImage image(pixels_.data, pixels_.cols, pixels_.rows, static_cast<qsizetype>(pixels_.step[0]),
                           QImage::Format_RGB32);
        // exposed is in content coordinates. With offset (100,50), shown (100,50,400,300) and
        // damage (0,0,200,100), exposed is (100,50,200,100): it is drawn at viewport (0,0) from
        // source (0,0) of pixels_.
        const QRect exposed = e->rect().translated(offset) & shown;
        painter.drawImage(exposed.topLeft() - offset, image, exposed.translated(-shown.topLeft()));
      }
    }
    // Outside the picture: the window's background.
    const QRegion rest = QRegion(e->rect()) - QRegion(shown.translated(-offset));
    for (const QRect& r : rest) painter.fillRect(r, palette().window());
  }

  void mouseMoveEvent(QMouseEvent* e) override { document_.MouseMoved(PictureAt(e->position().toPoint())); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) document_.MouseClicked(PictureAt(e->position().toPoint()));
  }
  void mousePressEvent(QMouseEvent*) override {}  // the right button does nothing until the context request
  // Each number the session lists that ContextMenu resolves is shown in turn at the global
  // position; numbers without a menu are skipped.
  void contextMenuEvent(QContextMenuEvent* e) override {
    for (int number : document_.Session().ContextMenus())
      if (const MenuItem* menu = ContextMenu(number)) view_.ShowContextMenu(*menu, e->globalPos());
  }

 private:
  QPoint Offset() const { return {horizontalScrollBar()->value(), verticalScrollBar()->value()}; }
  cv::Point PictureAt(QPoint viewportPoint) const {
    const QPoint logical = viewportPoint + Offset();
    return PictureFromView({logical.x(), logical.y()}, document_.Pictures().ScrollSize().height);
  }
  void UpdateScrollRange() {
    const cv::Size size = document_.Pictures().ScrollSize();
    const QSize page = viewport()->size();
    // The maximum is the content size minus the page, clamped at 0. For example, a picture 1000
    // wide in an 800-wide viewport scrolls 0..200, and a smaller picture does not scroll.
    horizontalScrollBar()->setRange(0, std::max(0, size.width - page.width()));
    horizontalScrollBar()->setPageStep(page.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, size.height - page.height()));
    verticalScrollBar()->setPageStep(page.height());
    verticalScrollBar()->setSingleStep(20);
  }

  MeasurementDocument& document_;
  MeasurementView& view_;
  bool stale_ = true;
  cv::Rect drawnFor_;   // the view rectangle last drawn
  cv::Rect shownArea_;  // its part inside the picture
  cv::Mat pixels_;      // the part on screen, 32-bit, top row first
};

MeasurementView::MeasurementView(MeasurementDocument& document) : area_(new Area(document, *this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area_);
}

QAbstractScrollArea* MeasurementView::ScrollArea() const { return area_; }
long long MeasurementView::Redraws() const { return area_->redraws; }
