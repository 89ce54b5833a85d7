#pragma once
// The capture view in its first form: an empty dark surface.
// Thread-bound: the user-interface thread.

#include "app/ui/document_view.h"

class CCapView : public DocumentView {
 public:
  CCapView() {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
  }
};
