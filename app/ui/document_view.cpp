/*
 * A view's context menu is shown by the main frame; under any other top-level window nothing
 * appears.
 */
#include "app/ui/document_view.h"

#include "app/ui/main_frame.h"

void DocumentView::ShowContextMenu(const MenuItem& popup, const QPoint& globalPos) {
  if (auto* frame = qobject_cast<CMainFrame*>(window())) frame->PopupMenu(popup, globalPos);
}
