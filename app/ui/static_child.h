#pragma once
// The frame of measurement windows: no size rule.
// Thread-bound: the user-interface thread.

#include "app/ui/document_frame.h"

class CStaticChild : public DocumentFrame {
 public:
  using DocumentFrame::DocumentFrame;
};
