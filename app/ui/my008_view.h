#pragma once
// The image view in its first form: the picture at actual size.
// Thread-bound: the user-interface thread.

#include "app/ui/document_view.h"

class CMy008Doc;
class PictureWidget;

class CMy008View : public DocumentView {
 public:
  explicit CMy008View(CMy008Doc& document);

 private:
  PictureWidget* picture_;
};
