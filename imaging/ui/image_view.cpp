/*
 * Paints the document's picture at the document's zoom inside a scroll area. Area follows the
 * document's Changed signal to recompute the scroll ranges and repaint, and CommandStateChanged to
 * switch the busy cursor. FitInto picks an initial zoom for a given area and sets it on the
 * document, which in turn triggers Area's update.
 */
#include "imaging/ui/image_view.h"

#include <QAbstractScrollArea>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "imaging/ui/image_document.h"
#include "imaging/ui/upright_drawing.h"
#include "imaging/zoom.h"

class ImageView::Area : public QAbstractScrollArea {
 public:
  explicit Area(ImageDocument& document) : document_(document) {
    setFrameShape(QFrame::NoFrame);
    // The viewport is not cleared before painting, so paintEvent itself fills every exposed pixel
    // the picture does not cover.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&document, &Document::Changed, this, [this] {
      UpdateScrollRange();
      viewport()->update();
    });
    connect(&document, &Document::CommandStateChanged, this, [this] {
      if (document_.Busy())
        viewport()->setCursor(Qt::BusyCursor);
      else
        viewport()->unsetCursor();
    });
    UpdateScrollRange();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollRange();
  }

  void paintEvent(QPaintEvent* e) override {
    QPainter painter(viewport());
    const RasterImage& image = document_.Image();
    const QSize zoomed = ZoomedSize();
    // The picture's top-left sits at minus the scroll position: scrolled to (100, 50), it is drawn
    // from (-100, -50).
    const QRect shown = QRect(QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value()), zoomed);
    if (!image.Empty()) {
      painter.setClipRect(e->rect());
      DrawUpright(painter, image, shown);
    }
    // The exposed rectangle minus the picture's rectangle gets the window colour; with no picture,
    // the whole exposed area does.
    const QRegion rest = QRegion(e->rect()) - QRegion(image.Empty() ? QRect() : shown);
    for (const QRect& r : rest) painter.fillRect(r, palette().window());
  }

 private:
  QSize ZoomedSize() const {
    const RasterImage& image = document_.Image();
    const int z = document_.Zoom();
    return {zoom::ZoomedSize(image.Width(), z), zoom::ZoomedSize(image.Height(), z)};
  }
  void UpdateScrollRange() {
    const QSize size = ZoomedSize(), page = viewport()->size();
    // A zoomed width of 800 in a 600-wide viewport gives a range of 0 to 200 with a page step of
    // 600; a picture narrower than the viewport gets a range of 0.
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - page.width()));
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setRange(0, std::max(0, size.height() - page.height()));
    verticalScrollBar()->setPageStep(page.height());
  }

  ImageDocument& document_;
};

ImageView::ImageView(ImageDocument& document) : document_(document), area_(new Area(document)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area_);
}

QAbstractScrollArea* ImageView::ScrollArea() const { return area_; }

QSize ImageView::FitInto(const QSize& documentArea) {
  const RasterImage& image = document_.Image();
  const int z = zoom::InitialFit(image.Width(), image.Height(), documentArea.width(), documentArea.height());
  // SetZoom emits Changed, so the area's scroll range follows.
  document_.SetZoom(z);
  return {zoom::ZoomedSize(image.Width(), z), zoom::ZoomedSize(image.Height(), z)};
}
