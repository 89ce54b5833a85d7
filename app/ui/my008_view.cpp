/*
 * Shows the document's image in a filling picture widget and shows it again on each Changed
 * signal.
 */
#include "app/ui/my008_view.h"

#include "app/ui/my008_doc.h"
#include "app/ui/picture_widget.h"

CMy008View::CMy008View(CMy008Doc& document) : picture_(PictureWidget::Filling(*this)) {
  picture_->SetPicture(document.Image());
  connect(&document, &Document::Changed, this, [this, &document] { picture_->SetPicture(document.Image()); });
}
