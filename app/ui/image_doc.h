#pragma once
// The image document in its first form: it reads a picture file and holds
// the picture.
// Thread-bound: the user-interface thread.

#include <QImage>

#include "app/ui/document.h"

class CImageDoc : public Document {
  Q_OBJECT

 public:
  using Document::Document;
  bool OnOpenDocument(const std::string& path) override;
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};
