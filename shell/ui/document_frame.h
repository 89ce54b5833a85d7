#pragma once
// The window of one document inside the main window. It owns its document
// (a QObject child) and its one view, carries the document's title with
// the modified marker, and asks "save changes?" before it closes. It opens
// maximised; restored it is 640 x 480 at the corner of the area.
// Thread-bound: the user-interface thread.

#include <QMdiSubWindow>

#include "shell/command_target.h"

class Document;
class DocumentView;

class DocumentFrame : public QMdiSubWindow, public CommandTarget {
  Q_OBJECT

 public:
  DocumentFrame(Document& document, DocumentView* view);

  Document& GetDocument() const { return document_; }
  DocumentView* View() const { return view_; }

  // The first show: maximised, with its restored place set (sized as the view asks).
  void ShowInitial();
  // Closes without the "save changes?" question (already asked).
  void CloseWithoutAsking();

 signals:
  // The window has closed and left the area; it is deleted from the event
  // loop, its document with it.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  Document& document_;
  DocumentView* view_;
  bool closingConfirmed_ = false;
};
