#pragma once
// The login dialog's data (LoginDialog) and the login loop, free of Qt: the
// widgets are a view function given by the caller; tests fill the dialog
// from a script instead.
// Thread-bound: the user-interface thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_services.h"
#include "platform/ui_text.h"
#include "users/user.h"
#include "users/user_store.h"

// Shown through Translated("Login", …).
inline constexpr const char* kWrongPasswordMessage = UI_TEXT("Login", "密码错误，请您重新输入!");
inline constexpr const char* kTooManyAttemptsMessage =
    UI_TEXT("Login", "密码输入错误的次数超过3次，程序将自动关闭，请再次开启该系统后再进行登录!");
inline constexpr int kLoginPasses = 3;

class LoginDialog : public ModalDialog {
 public:
  using View = std::function<int(LoginDialog&)>;
  explicit LoginDialog(View view = {}) : view_(std::move(view)) {}

  std::string_view DialogName() const override { return "CLoginDlg"; }
  // Shows the view (Cancel without one).
  int RunModal() override { return view_ ? view_(*this) : kDialogCancel; }

  // What the dialog shows on opening: the first user selected, no password.
  void Populate() {
    selected = 0;
    password.clear();
  }

  std::vector<std::unique_ptr<User>> userList;  // drop-down entries, in table order
  int selected = 0;
  std::string password;

 private:
  View view_;
};

// The loop of at most three passes over the data source given by connect.
// The password is checked against the table as it is when "登录" is pressed.
std::optional<User> RunLoginLoop(UiServices& ui, const LoginDialog::View& view,
                                 const std::string& connect = kUserConnect);
