#pragma once
// The image view in its first form: the picture at actual size.
// Thread-bound: the user-interface thread.

#include "app/ui/document_view.h"

class CImageDoc;
class PictureWidget;

class CImageView : public DocumentView {
 public:
  explicit CImageView(CImageDoc& document);

 private:
  PictureWidget* picture_;
};
