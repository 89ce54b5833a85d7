#pragma once
// The image view in its first form: the picture at actual size.
// Thread-bound: the user-interface thread.

#include "app/ui/image_doc.h"
#include "app/ui/picture_view.h"

class CImageView : public PictureView {
 public:
  explicit CImageView(CImageDoc& document) : PictureView(document) {}
};
