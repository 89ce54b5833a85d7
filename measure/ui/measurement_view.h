#pragma once
// The measurement window's view: the picture at actual size, scrolled. The
// pointer reaches the document in picture coordinates (y counted from the
// bottom: picture y = scroll height - view y); a context request shows the
// measurements' pop-up menus. Nothing is drawn while nothing changes: a
// change of the document, the pointer or the scroll position schedules one
// paint, and a paint refills and draws only the part on screen.
// Thread-bound: the user-interface thread.

#include "shell/ui/document_view.h"

class MeasurementDocument;
class QAbstractScrollArea;

class MeasurementView : public DocumentView {
 public:
  explicit MeasurementView(MeasurementDocument& document);
  // The scrolled surface (its viewport takes the pointer).
  QAbstractScrollArea* ScrollArea() const;
  // Paints that redrew the picture so far (for tests and measurements).
  long long Redraws() const;

 private:
  class Area;
  Area* area_;
};
