#pragma once
// The widget that shows a document inside its frame. It is the first stop
// of a command: its handlers come before its document's.
// Thread-bound: the user-interface thread.

#include <QWidget>

#include "app/command_target.h"

class DocumentView : public QWidget, public CommandTarget {
 public:
  explicit DocumentView(QWidget* parent = nullptr) : QWidget(parent) {}
};
