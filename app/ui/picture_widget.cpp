#include "app/ui/picture_widget.h"

#include <QPainter>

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
  canvas_->resize(image_.size());
  canvas_->update();
}
