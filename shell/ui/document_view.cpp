/*
 * Passes a view's pop-up menu to its top-level window, if that window hosts menus.
 */
#include "shell/ui/document_view.h"

#include "shell/ui/context_menu_host.h"

void DocumentView::ShowContextMenu(const MenuItem& popup, const QPoint& globalPos) {
  if (auto* host = dynamic_cast<ContextMenuHost*>(window())) host->PopupMenu(popup, globalPos);
}
