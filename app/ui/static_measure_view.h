#pragma once
// The measurement view in its first form: the picture at actual size.
// Thread-bound: the user-interface thread.

#include "app/ui/picture_view.h"
#include "app/ui/static_measure.h"

class CStaticMeasureView : public PictureView {
 public:
  explicit CStaticMeasureView(CStaticMeasure& document) : PictureView(document) {}
};
