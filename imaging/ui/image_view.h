#pragma once
// The image window's view: the picture at the document's zoom, scrolled.
// Pixels are repeated or dropped, never blended; the picture is painted
// straight from the document's rows (no copy per paint) and only where the
// window was exposed. A new view first fits the picture into the main
// window's document area.
// Thread-bound: the user-interface thread.

#include "app/ui/document_view.h"

class CImageDoc;
class QAbstractScrollArea;

class CImageView : public DocumentView {
 public:
  explicit CImageView(CImageDoc& document);
  QAbstractScrollArea* ScrollArea() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  class Area;
  CImageDoc& document_;
  Area* area_;
  bool fitted_ = false;
};
