#pragma once
// The user management dialog (UserManagementDialog) and the user edit dialog
// (UserEditDialog), free of Qt: the button handlers and the list live here, the
// widgets are view functions given by the Qt layer; tests drive the handlers
// from a script.
// Thread-bound: the user-interface thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_services.h"
#include "platform/ui_text.h"
#include "users/user.h"
#include "users/user_rules.h"
#include "users/user_store.h"

// Shown through Translated("UserManagement", …).
inline constexpr const char* kPasswordMismatchMessage = UI_TEXT("UserManagement", "密码输入不正确，请再次输入密码");
inline constexpr const char* kLastUserMessage = UI_TEXT("UserManagement", "最后一位用户不能被删除!");
inline constexpr const char* kSelectToDeleteMessage = UI_TEXT("UserManagement", "请选择要删除的用户!");
inline constexpr const char* kSelectToEditMessage = UI_TEXT("UserManagement", "请选择要编辑的用户!");
inline constexpr const char* kUserChangedMessage = UI_TEXT("UserManagement", "用户数据已经修改成功!");

// "是否要删除用户:%s?" and the other texts with the user's name, in the
// user's language.
std::string DeleteQuestion(const std::string& name);
std::string DeletedMessage(const std::string& name);
std::string NotFoundForDeleteMessage(const std::string& name);
std::string NotFoundForEditMessage(const std::string& name);

class UserEditDialog : public ModalDialog {
 public:
  using View = std::function<int(UserEditDialog&)>;
  explicit UserEditDialog(View view = {}) : view_(std::move(view)) {}

  std::string_view DialogName() const override { return "CAddNewUser"; }
  int RunModal() override { return view_ ? view_(*this) : kDialogCancel; }

  // The fields keep what the caller set: an edited user's right shows as it
  // is, a new user's as the caller chose (an operator).
  void Populate() {}
  // "确定": true when the dialog may close; a name the rules refuse
  // (users/user_rules.h), the last administrator made an operator, or a
  // confirmation that differs from the password shows its message and keeps
  // it open.
  bool TryAccept(UiServices& ui);

  // The users the name is checked against, and the edited user's id (0 for a
  // new user) with the name it had: a name left as it was is not checked
  // again, so that a user of an older table stays editable.
  void CheckNameAgainst(std::vector<User> users, std::int32_t self = 0,
                        std::optional<std::string> keptName = std::nullopt);

  std::string userName;
  std::string password;
  std::string passwordConfirm;
  // The right picked in the 权限 list: 0 管理员, 1 操作员; any other value
  // (an unknown right of an older table) shows no entry and stays unless one
  // is picked.
  int rightIndex = kRightOperator;

 private:
  View view_;
  std::vector<User> others_;
  std::int32_t self_ = 0;
  std::optional<std::string> keptName_;
};

class UserManagementDialog : public ModalDialog {
 public:
  using View = std::function<int(UserManagementDialog&)>;
  UserManagementDialog(UiServices& ui, View view = {}, UserEditDialog::View editView = {},
                       std::string connect = kUserConnect);

  std::string_view DialogName() const override { return "CUserManagementDlg"; }
  int RunModal() override { return view_ ? view_(*this) : kDialogCancel; }

  void Populate() { Reload(); }
  void Reload();
  void AddEntry();
  void DeleteEntry();
  void EditEntry();

  // The list control: one row per userArray entry, and its selection.
  struct Row {
    std::string name;
    std::string right;
  };
  const std::vector<Row>& Rows() const { return rows_; }
  int selected = -1;  // -1: no row selected

  std::vector<User*> userArray;
  // The logged-in user the changes are made for: each change is refused once
  // that user is no longer an administrator in the table. Nothing: unchecked.
  std::optional<std::int32_t> actingAdministrator;

 private:
  // The selected row's user in a newly opened record set; false (with the
  // message given) when the user is no longer in the table.
  bool FindSelected(UserStore& set) const;
  void ReportDatabaseError(const UserStore& set);
  // Shows what kept a change from being made; true when it was made.
  bool Report(const UserChangeResult& result, const UserStore& set, const std::string& notFound);
  // Shows the refusal's message; false for none.
  bool Refused(UserRefusal refusal);
  // The users as the list shows them.
  std::vector<User> Listed() const;

  UiServices& ui_;
  View view_;
  UserEditDialog::View editView_;
  std::string connect_;
  std::vector<std::unique_ptr<User>> owned_;
  std::vector<Row> rows_;
};
