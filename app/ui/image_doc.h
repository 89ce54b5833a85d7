#pragma once
// The image document in its first form: it reads a picture file and holds
// the picture.
// Thread-bound: the user-interface thread.

#include "app/ui/picture_document.h"

class CImageDoc : public PictureDocument {
  Q_OBJECT

 public:
  using PictureDocument::PictureDocument;
  bool OnOpenDocument(const std::string& path) override { return ReadPicture(path); }
  // A BMP file image handed over by another window (actual size).
  bool LoadBmpFileImage(std::span<const std::uint8_t> bytes) { return TakePicture(bytes); }
};
