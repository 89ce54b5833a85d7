/*
 * Fills the measurement view with a PictureWidget showing the document's image, shown again each
 * time the document emits Changed.
 */
#include "app/ui/static_measure_view.h"

#include "app/ui/picture_widget.h"
#include "app/ui/static_measure.h"

CStaticMeasureView::CStaticMeasureView(CStaticMeasure& document) : picture_(PictureWidget::Filling(*this)) {
  picture_->SetPicture(document.Image());
  connect(&document, &Document::Changed, this, [this, &document] { picture_->SetPicture(document.Image()); });
}
