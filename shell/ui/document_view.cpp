#include "shell/ui/document_view.h"

#include "shell/ui/main_window.h"

void DocumentView::ShowContextMenu(const MenuItem& popup, const QPoint& globalPos) {
  if (auto* frame = qobject_cast<MainWindow*>(window())) frame->PopupMenu(popup, globalPos);
}
