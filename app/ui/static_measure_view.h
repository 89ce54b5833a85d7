#pragma once
// The measurement view in its first form: the picture at actual size.
// Thread-bound: the user-interface thread.

#include "app/ui/document_view.h"

class CStaticMeasure;
class PictureWidget;

class CStaticMeasureView : public DocumentView {
 public:
  explicit CStaticMeasureView(CStaticMeasure& document);

 private:
  PictureWidget* picture_;
};
