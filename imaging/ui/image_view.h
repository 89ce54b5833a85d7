#pragma once
// The image window's view: the picture at the document's zoom, scrolled.
// Pixels are repeated or dropped, never blended; the picture is painted
// straight from the document's rows (no copy per paint) and only where the
// window was exposed. A new view first fits the picture into the main
// window's document area. The pointer shows a busy cursor while a command
// works on the picture.
// Thread-bound: the user-interface thread.

#include "shell/ui/document_view.h"

class ImageDocument;
class QAbstractScrollArea;

class ImageView : public DocumentView {
 public:
  explicit ImageView(ImageDocument& document);
  QAbstractScrollArea* ScrollArea() const;
  // The zoom that fits the picture into the area; the zoomed size.
  QSize FitInto(const QSize& documentArea) override;

 private:
  class Area;
  ImageDocument& document_;
  Area* area_;
};
