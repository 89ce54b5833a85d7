#pragma once
// The measurement view in its first form: the picture at actual size.
// Thread-bound: the user-interface thread.

#include "app/ui/document_view.h"

class CStaticMeasure;
class PictureWidget;

class CStaticMeasurView : public DocumentView {
 public:
  explicit CStaticMeasurView(CStaticMeasure& document);

 private:
  PictureWidget* picture_;
};
