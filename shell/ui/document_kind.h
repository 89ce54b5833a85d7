#pragma once
// A kind of document window: the name other windows find it by, the files
// it claims, the menu bar shown while one of its windows is active, and the
// factory that makes a new document of the kind inside its window.
// Thread-bound: the user-interface thread.

#include <functional>
#include <string>

#include "shell/menu_layout.h"

class DocumentFrame;

struct DocumentKind {
  std::string name;        // "Ocularis", "视屏捕捉", "静态测量": what other windows find the kind by
  std::string filterName;  // the Save As filter, e.g. "测量图形文件(*.QMF)"; empty: the chooser's default
  std::string extension;   // e.g. ".QMF": files of this kind open as this kind; empty: none
  MenuId menu = MenuId::Capture;
  // A new document of this kind in its window (frame with its one view), not yet shown.
  std::function<DocumentFrame*(const DocumentKind&)> makeWindow;
  // New documents are titled this + running number; empty: the name.
  std::string shownName;

  const std::string& ShownName() const { return shownName.empty() ? name : shownName; }

  // Whether a file name ends with this kind's extension, in any letter case.
  bool Claims(const std::string& path) const;
};
