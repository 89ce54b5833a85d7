#pragma once
// The view of a picture document: the picture at actual size, shown anew
// whenever the document changes.
// Thread-bound: the user-interface thread.

#include "app/ui/document_view.h"

class PictureDocument;
class PictureWidget;

class PictureView : public DocumentView {
 public:
  explicit PictureView(PictureDocument& document);

 private:
  PictureWidget* picture_;
};
