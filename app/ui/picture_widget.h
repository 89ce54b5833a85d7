#pragma once
// A view surface that shows one picture at actual size from the top-left
// corner, scrolled when larger than the window. Thread-bound.

#include <QImage>
#include <QScrollArea>

class PictureWidget : public QScrollArea {
 public:
  explicit PictureWidget(QWidget* parent = nullptr);
  // A picture widget that fills the whole of host.
  static PictureWidget* Filling(QWidget& host);
  void SetPicture(const QImage& image);
  const QImage& Picture() const { return image_; }

 private:
  QImage image_;
  class Canvas;
  Canvas* canvas_;
};
