#include "users/login.h"

#include "platform/ui_text.h"
#include "users/password_hash.h"

std::optional<User> RunLoginLoop(UiServices& ui, const LoginDialog::View& view, const std::string& connect) {
  for (int attempt = 1;; ++attempt) {
    LoginDialog dialog(view);
    UserStore set(connect);
    if (set.Open()) {
      for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
        User user = set.Current();
        user.password.clear();  // the check reads the table again; the list needs no secrets
        dialog.userList.push_back(std::make_unique<User>(std::move(user)));
      }
    }
    dialog.Populate();
    if (ui.RunDialog(dialog) != kDialogOk) return std::nullopt;

    // An empty list or a stale index selects nobody: such a pass never succeeds.
    const int index = dialog.selected;
    if (index >= 0 && static_cast<std::size_t>(index) < dialog.userList.size()) {
      const std::int32_t id = dialog.userList[static_cast<std::size_t>(index)]->userId;
      if (set.Requery() && set.FindById(id) && PasswordMatches(dialog.password, set.Current().password)) {
        User user = set.Current();
        user.password.clear();  // the logged-in user carries no secret
        return user;
      }
    }
    set.Close();
    ui.Message(Translated("Login", kWrongPasswordMessage));
    if (attempt >= kLoginPasses) {
      ui.Message(Translated("Login", kTooManyAttemptsMessage));
      return std::nullopt;
    }
  }
}
