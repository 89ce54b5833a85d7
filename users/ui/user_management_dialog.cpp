#include "users/ui/user_management_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "users/ui/user_dialog_views.h"
#include "users/user_management.h"

void RunUserManagement(UiServices& ui, const User& currentUser, QWidget* parent) {
  // The menu command is disabled for operators; this holds even if a caller forgets.
  if (currentUser.right != kRightAdministrator) return;
  QPointer<QWidget> owner = parent;
  // The edit dialog opens over the management dialog, the modal window then.
  UserManagementDialog dialog(
      ui, [&](UserManagementDialog& d) { return ShowUserManagementView(d, owner); },
      [&](UserEditDialog& d) {
        QWidget* over = QApplication::activeModalWidget();
        return ShowUserEditView(d, ui, over ? over : owner.data());
      });
  dialog.actingAdministrator = currentUser.userId;
  dialog.Populate();
  ui.RunDialog(dialog);
}
