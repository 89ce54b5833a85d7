#pragma once
// What a view asks of the window it sits in to show a pop-up menu of
// commands: the main window offers it, so views need not know that window.
// Thread-bound: the user-interface thread.

class QPoint;
struct MenuItem;

class ContextMenuHost {
 public:
  // A pop-up menu of the commands' actions at a screen point, its items
  // enabled and ticked as the host's; returns when it closes.
  virtual void PopupMenu(const MenuItem& popup, const QPoint& globalPos) = 0;

 protected:
  ~ContextMenuHost() = default;
};
