/*
 * Shows a QImage at actual size inside a scroll area. The Canvas child paints through a reference
 * to the widget's own image_, and it is resized to the picture so that the scroll bars follow the
 * picture's size.
 */
#include "app/ui/picture_widget.h"

#include <QPainter>
#include <QVBoxLayout>

class PictureWidget::Canvas : public QWidget {
 public:
  explicit Canvas(const QImage& image) : image_(image) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, image_);  // no smoothing: pixels as they are
  }

 private:
  const QImage& image_;
};

PictureWidget::PictureWidget(QWidget* parent) : QScrollArea(parent), canvas_(new Canvas(image_)) {
  setBackgroundRole(QPalette::Dark);
  setWidget(canvas_);
  setWidgetResizable(false);
  canvas_->resize(0, 0);
}

void PictureWidget::SetPicture(const QImage& image) {
  image_ = image;
  // With widgetResizable off, the canvas size alone sets the scrollable extent; a null image gives
  // an empty canvas.
  canvas_->resize(image_.size());
  canvas_->update();
}

PictureWidget* PictureWidget::Filling(QWidget& host) {
  auto* layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* picture = new PictureWidget(&host);
  layout->addWidget(picture);
  return picture;
}
