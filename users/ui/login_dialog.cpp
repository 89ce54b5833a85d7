#include "users/ui/login_dialog.h"

#include "users/login.h"
#include "users/ui/user_dialog_views.h"

std::optional<UserSS> RunLogin(UiServices& ui) {
  return RunLoginLoop(ui, [](CLoginDlg& d) { return ShowLoginView(d, nullptr); });
}
