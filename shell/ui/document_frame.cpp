#include "shell/ui/document_frame.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMdiArea>
#include <QStyle>

#include "platform/ui/qt_string.h"
#include "shell/ui/document.h"
#include "shell/ui/document_view.h"

DocumentFrame::DocumentFrame(Document& document, DocumentView* view) : document_(document), view_(view) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(QIcon(QStringLiteral(":/icons/ocularis.svg")));
  setWidget(view);
  // Made a child after the view, the document is deleted after it.
  document.setParent(this);
  const auto showTitle = [this](const QString& title) { setWindowTitle(title + QStringLiteral("[*]")); };
  showTitle(ToQString(document.Title()));
  connect(&document, &Document::TitleChanged, this, showTitle);
  connect(&document, &Document::ModifiedChanged, this, &QWidget::setWindowModified);
  OnCommand(CommandId::FileClose, [this] { close(); });
}

void DocumentFrame::ShowInitial() {
  // The restored size holds what the view wants inside the frame's edges and
  // caption, at least 640 x 480.
  QSize size(640, 480);
  if (QMdiArea* area = mdiArea(); area && view_) {
    // The area inside the frame: the viewport itself may not be laid out yet
    // when the main window has only just been shown.
    const QSize wanted = view_->FitInto(area->contentsRect().size());
    if (wanted.isValid()) {
      const int edge = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
      const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
      size = size.expandedTo(QSize(2 * edge + wanted.width(), 2 * edge + caption + wanted.height()));
    }
  }
  setGeometry(QRect(QPoint(0, 0), size));
  showMaximized();
}

void DocumentFrame::CloseWithoutAsking() {
  closingConfirmed_ = true;
  close();
}

void DocumentFrame::closeEvent(QCloseEvent* e) {
  if (!closingConfirmed_ && !document_.MaybeSave()) {
    e->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(e);
  if (e->isAccepted()) emit Closed();
}
