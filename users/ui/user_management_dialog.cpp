#include "users/ui/user_management_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "users/ui/user_dialog_views.h"
#include "users/user_management.h"

void RunUserManagement(UiServices& ui, const UserSS& currentUser, QWidget* parent) {
  // The menu command is disabled for operators; this holds even if a caller forgets.
  if (currentUser.m_Right != kRightAdministrator) return;
  QPointer<QWidget> owner = parent;
  // The edit dialog opens over the management dialog, the modal window then.
  CUserManagementDlg dialog(
      ui, [&](CUserManagementDlg& d) { return ShowUserManagementView(d, owner); },
      [&](CAddNewUser& d) {
        QWidget* over = QApplication::activeModalWidget();
        return ShowUserEditView(d, ui, over ? over : owner.data());
      });
  dialog.actingAdministrator = currentUser.m_User_ID;
  dialog.OnInitDialog();
  ui.RunDialog(dialog);
}
