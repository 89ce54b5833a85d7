#pragma once
// The capture document in its first form: no data yet.
// Thread-bound: the user-interface thread.

#include "app/ui/document.h"

class CCapDoc : public Document {
  Q_OBJECT

 public:
  using Document::Document;
};
