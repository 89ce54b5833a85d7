#pragma once
// The measurement document in its first form: the picture measured on.
// Thread-bound: the user-interface thread.

#include "app/ui/picture_document.h"

class CStaticMeasure : public PictureDocument {
  Q_OBJECT

 public:
  using PictureDocument::PictureDocument;
  // A picture file to measure on (command "打开图片并测量"); false (after
  // telling the user) when it cannot be read.
  bool AttachPictureFile(const std::string& path) { return ReadPicture(path); }
};
