#include "users/login.h"

#include "users/password_hash.h"

std::optional<UserSS> RunLoginLoop(UiServices& ui, const CLoginDlg::View& view, const std::string& connect) {
  for (int attempt = 1;; ++attempt) {
    CLoginDlg dialog(view);
    CUserset set(connect);
    if (set.Open()) {
      for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
        UserSS user = set.Current();
        user.m_Password.clear();  // the check reads the table again; the list needs no secrets
        dialog.userList.push_back(std::make_unique<UserSS>(std::move(user)));
      }
    }
    dialog.OnInitDialog();
    if (ui.RunDialog(dialog) != kDialogOk) return std::nullopt;

    // An empty list or a stale index selects nobody: such a pass never succeeds.
    const int index = dialog.selected;
    if (index >= 0 && static_cast<std::size_t>(index) < dialog.userList.size()) {
      const std::int32_t id = dialog.userList[static_cast<std::size_t>(index)]->m_User_ID;
      if (set.Requery() && set.FindById(id) && PasswordMatches(dialog.password, set.m_Password)) {
        UserSS user{set.m_User_ID, set.m_User, {}, set.m_Right};
        return user;
      }
    }
    set.Close();
    ui.Message(kWrongPasswordMessage);
    if (attempt >= kLoginPasses) {
      ui.Message(kTooManyAttemptsMessage);
      return std::nullopt;
    }
  }
}
