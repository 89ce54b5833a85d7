/*
 * Fills the view with a PictureWidget showing the document's image, and shows it again on every
 * Changed signal.
 */
#include "app/ui/picture_view.h"

#include "app/ui/picture_document.h"
#include "app/ui/picture_widget.h"

PictureView::PictureView(PictureDocument& document) : picture_(PictureWidget::Filling(*this)) {
  picture_->SetPicture(document.Image());
  connect(&document, &Document::Changed, this, [this, &document] { picture_->SetPicture(document.Image()); });
}
