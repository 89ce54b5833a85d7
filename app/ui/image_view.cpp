/*
 * Shows the document's image in a filling picture widget and shows it again on each Changed
 * signal.
 */
#include "app/ui/image_view.h"

#include "app/ui/image_doc.h"
#include "app/ui/picture_widget.h"

CImageView::CImageView(CImageDoc& document) : picture_(PictureWidget::Filling(*this)) {
  picture_->SetPicture(document.Image());
  connect(&document, &Document::Changed, this, [this, &document] { picture_->SetPicture(document.Image()); });
}
