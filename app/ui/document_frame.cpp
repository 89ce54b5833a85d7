/*
 * A sub-window that owns its document through Qt parenting and mirrors the document's title and
 * modified state into its window title. On close it asks SaveModified unless the close was
 * confirmed, and it emits Closed only for an accepted close.
 */
#include "app/ui/document_frame.h"

#include <QCloseEvent>
#include <QIcon>

#include "app/ui/document.h"
#include "app/ui/document_view.h"
#include "platform/ui/qt_string.h"

DocumentFrame::DocumentFrame(Document& document, DocumentView* view) : document_(document), view_(view) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(QIcon(QStringLiteral(":/icons/ocularis.svg")));
  setWidget(view);
  // Made a child after the view, the document is deleted after it.
  document.setParent(this);
  // Qt shows the "[*]" placeholder only while the window is marked modified.
  const auto showTitle = [this](const QString& title) { setWindowTitle(title + QStringLiteral("[*]")); };
  showTitle(ToQString(document.Title()));
  connect(&document, &Document::TitleChanged, this, showTitle);
  connect(&document, &Document::ModifiedChanged, this, &QWidget::setWindowModified);
  // FileClose goes through close(), so the save question in closeEvent still applies.
  OnCommand(CommandId::FileClose, [this] { close(); });
}

void DocumentFrame::ShowInitial() {
  setGeometry(0, 0, 640, 480);
  showMaximized();
}

void DocumentFrame::CloseWithoutAsking() {
  closingConfirmed_ = true;
  close();
}

void DocumentFrame::closeEvent(QCloseEvent* e) {
  if (!closingConfirmed_ && !document_.SaveModified()) {
    e->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(e);
  if (e->isAccepted()) emit Closed();
}
