#pragma once
// A document that shows one picture file as it is: the first form of the
// image and measurement documents.
// Thread-bound: the user-interface thread.

#include <QImage>
#include <cstdint>
#include <span>

#include "app/ui/document.h"

class PictureDocument : public Document {
  Q_OBJECT

 public:
  using Document::Document;
  const QImage& Image() const { return image_; }

 protected:
  // Reads the picture through the checked readers; false (after telling the
  // user) when it cannot be read.
  bool ReadPicture(const std::string& path);
  // A picture handed over as a BMP file image; false (after telling the user)
  // when it cannot be read.
  bool TakePicture(std::span<const std::uint8_t> bmp);

 private:
  QImage image_;
};
