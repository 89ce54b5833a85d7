/*
 * Runs the login loop with the Qt login view, which has no parent window.
 */
#include "users/ui/login_dialog.h"

#include "users/login.h"
#include "users/ui/user_dialog_views.h"

std::optional<User> RunLogin(UiServices& ui) {
  return RunLoginLoop(ui, [](LoginDialog& d) { return ShowLoginView(d, nullptr); });
}
