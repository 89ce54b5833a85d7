#pragma once
// The widget that shows a document inside its frame. It is the first stop
// of a command: its handlers come before its document's.
// Thread-bound: the user-interface thread.

#include <QWidget>

#include "shell/command_target.h"

struct MenuItem;

class DocumentView : public QWidget, public CommandTarget {
 public:
  explicit DocumentView(QWidget* parent = nullptr) : QWidget(parent) {}

  // Once, before the frame is first shown: the view may adapt to the main
  // window's document area and returns the size its contents want, or an
  // invalid size for the frame's default.
  virtual QSize FitInto(const QSize& /*documentArea*/) { return {}; }

 protected:
  // A pop-up menu of commands at a screen point, its items enabled and
  // ticked as the main window's; the chosen command runs along the active
  // window's chain. Returns when the menu closes.
  void ShowContextMenu(const MenuItem& popup, const QPoint& globalPos);
};
