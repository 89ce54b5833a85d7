#pragma once
// The measurement document in its first form: the picture measured on.
// Thread-bound: the user-interface thread.

#include <QImage>

#include "app/ui/document.h"

class CStaticMeasure : public Document {
  Q_OBJECT

 public:
  using Document::Document;
  // A picture file to measure on (command "打开图片并测量"); false (after
  // telling the user) when it cannot be read.
  bool AttachPictureFile(const std::string& path);
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};
