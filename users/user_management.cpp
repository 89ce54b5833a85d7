/*
 * Runs the core of user management. UserManagementDialog keeps an in-memory list of users, read
 * from the user table by Reload and holding no passwords. Its Add, Delete and Edit handlers each
 * open a new UserStore acting as actingAdministrator and let the store's change calls check the
 * rules again on the table as it then is. UserEditDialog checks the typed name and right against a
 * given user list, and checks that the two password fields agree, before the edit view may close.
 */
#include "users/user_management.h"

#include "platform/reasons.h"
#include "platform/ui_text.h"
#include "users/password_hash.h"
#include "users/user_reasons.h"

namespace {

// Message for a password that could not be hashed (out of memory).
constexpr const char* kHashFailedMessage = UI_TEXT("UserManagement", "密码无法保存。");

}  // namespace

// In each message, %1 is replaced by the user's name.
std::string DeleteQuestion(const std::string& name) {
  return FormatText(UiTr("UserManagement", "是否要删除用户:%1?"), {name});
}
std::string DeletedMessage(const std::string& name) {
  return FormatText(UiTr("UserManagement", "用户:%1已被成功删除!"), {name});
}
std::string NotFoundForDeleteMessage(const std::string& name) {
  return FormatText(UiTr("UserManagement", "用户:%1不存在,该用户不能被删除!"), {name});
}
std::string NotFoundForEditMessage(const std::string& name) {
  return FormatText(UiTr("UserManagement", "用户:%1不存在,该用户不能被编辑!"), {name});
}

// self is the edited user's id (0 for a new user) and keptName is the name that needs no check;
// the list keeps no passwords.
void UserEditDialog::CheckNameAgainst(std::vector<User> users, std::int32_t self, std::optional<std::string> keptName) {
  others_ = std::move(users);
  for (User& u : others_) u.password.clear();  // the names are all it needs
  self_ = self;
  keptName_ = std::move(keptName);
}

bool UserEditDialog::TryAccept(UiServices& ui) {
  // An unchanged name skips the check, so saving a user without renaming it never collides with
  // its own entry. For a new user keptName_ is empty, so the name is always checked.
  UserRefusal refusal = userName != keptName_ ? CheckUserName(userName, others_, self_) : UserRefusal::None;
  // The right is checked only for an existing user, whose self_ is nonzero.
  if (refusal == UserRefusal::None && self_ != 0) refusal = CheckUserRight(others_, self_, rightIndex);
  if (refusal != UserRefusal::None) {
    ui.Message(Translated("UserRules", RefusalMessage(refusal)));
    return false;
  }
  // Reached only after the rules pass, so a refusal takes precedence over a password mismatch.
  if (password != passwordConfirm) {
    ui.Message(Translated("UserManagement", kPasswordMismatchMessage));
    return false;
  }
  return true;
}

UserManagementDialog::UserManagementDialog(UiServices& ui, View view, UserEditDialog::View editView,
                                           std::string connect)
    : ui_(ui), view_(std::move(view)), editView_(std::move(editView)), connect_(std::move(connect)) {}

void UserManagementDialog::Reload() {
  UserStore set(connect_);
  if (set.Open()) {
    // Cleared only when the table opens; on a failed open the previous entries stay and rows_ is
    // rebuilt from them.
    userArray.clear();
    for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
      owned_.push_back(std::make_unique<User>(set.Current()));
      owned_.back()->password.clear();  // the list shows names and rights; an edit reads the table
      userArray.push_back(owned_.back().get());
    }
  }
  rows_.clear();
  for (const User* u : userArray) rows_.push_back({u->name, Translated("UserRights", RightText(u->right))});
  // Reset because an index from before the reload may now point to another user.
  selected = -1;
}

void UserManagementDialog::ReportDatabaseError(const UserStore& set) {
  ui_.Message(ReasonForUser(set.LastError(), kUserStoreReasons), MessageButtons::Ok, MessageIcon::Error);
}

bool UserManagementDialog::Refused(UserRefusal refusal) {
  if (refusal == UserRefusal::None) return false;
  ui_.Message(Translated("UserRules", RefusalMessage(refusal)));
  return true;
}

std::vector<User> UserManagementDialog::Listed() const {
  std::vector<User> users;
  for (const User* u : userArray) users.push_back(*u);
  return users;
}

bool UserManagementDialog::FindSelected(UserStore& set) const {
  // The caller must have checked selected against rows_, which Reload keeps the same size as
  // userArray.
  return set.FindById(userArray[static_cast<std::size_t>(selected)]->userId);
}

// True only for Done; every other status has already shown its message.
bool UserManagementDialog::Report(const UserChangeResult& result, const UserStore& set, const std::string& notFound) {
  switch (result.status) {
    case UserChange::Done:
      return true;
    case UserChange::Refused:
      Refused(result.refusal);
      return false;
    case UserChange::NotFound:
      ui_.Message(notFound);  // deleted elsewhere meanwhile
      return false;
    case UserChange::Failed:
      // Failed falls through to the database error message after the switch.
      break;
  }
  ReportDatabaseError(set);
  return false;
}

void UserManagementDialog::AddEntry() {
  UserEditDialog edit(editView_);
  edit.CheckNameAgainst(Listed());
  // A new user is an operator unless the administrator picks otherwise.
  edit.rightIndex = kRightOperator;
  edit.Populate();
  if (ui_.RunDialog(edit) == kDialogOk) {
    // Any right other than administrator is stored as operator.
    const std::int32_t right = edit.rightIndex == kRightAdministrator ? kRightAdministrator : kRightOperator;
    // Hashed before the table is locked: it takes a while.
    const auto stored = HashPassword(edit.password);
    UserStore set(connect_);
    set.ActAs(actingAdministrator);
    if (!stored)
      ui_.Message(Translated("UserManagement", kHashFailedMessage), MessageButtons::Ok, MessageIcon::Error);
    else if (set.Open())
      // Checked once more on the table as it is when the row is added.
      Report(set.AddUser(edit.userName, *stored, right), set, NotFoundForEditMessage(edit.userName));
  }
  // Runs even when the edit was cancelled.
  Reload();
}

void UserManagementDialog::DeleteEntry() {
  // With one row or none, deleting is refused before the selection is even looked at.
  if (rows_.size() <= 1) {
    ui_.Message(Translated("UserManagement", kLastUserMessage));
    return;
  }
  if (selected < 0 || static_cast<std::size_t>(selected) >= rows_.size()) {
    ui_.Message(Translated("UserManagement", kSelectToDeleteMessage));
    return;
  }
  const std::string name = rows_[static_cast<std::size_t>(selected)].name;
  const std::int32_t id = userArray[static_cast<std::size_t>(selected)]->userId;
  // Checked on the in-memory list so a refusal comes before the question; the store checks again
  // on the table.
  if (Refused(CheckUserDelete(Listed(), id))) return;
  if (!ui_.AskYesNo(DeleteQuestion(name))) return;
  UserStore set(connect_);
  set.ActAs(actingAdministrator);
  if (!set.Open()) return;
  // The rules again, on the table as it is when the row goes.
  if (!Report(set.DeleteUser(id), set, NotFoundForDeleteMessage(name))) return;
  ui_.Message(DeletedMessage(name));
  // The store is closed before Reload opens a new one.
  set.Close();
  Reload();
}

void UserManagementDialog::EditEntry() {
  if (selected < 0 || static_cast<std::size_t>(selected) >= rows_.size()) {
    ui_.Message(Translated("UserManagement", kSelectToEditMessage));
    return;
  }
  const std::string name = rows_[static_cast<std::size_t>(selected)].name;
  UserStore set(connect_);
  set.ActAs(actingAdministrator);
  if (!set.Open()) return;
  // Looked up by id in the table as just opened, so a user deleted since the last reload gives the
  // not-found message.
  if (!FindSelected(set)) {
    ui_.Message(NotFoundForEditMessage(name));
    return;
  }
  const std::int32_t id = set.Current().userId;
  const std::string shownName = set.Current().name;
  // The stored form fills both password fields, so an untouched field compares equal to it below.
  const std::string shownPassword = set.Current().password;
  const std::int32_t shownRight = set.Current().right;
  UserEditDialog edit(editView_);
  edit.userName = shownName;
  edit.password = shownPassword;
  edit.passwordConfirm = shownPassword;
  edit.rightIndex = shownRight;
  // Names are checked against the table as opened now, not against the in-memory list.
  edit.CheckNameAgainst(set.Rows(), id, shownName);
  edit.Populate();
  if (ui_.RunDialog(edit) == kDialogOk) {
    // Only what was changed is written: a password left as shown keeps its
    // stored form byte for byte, and the right stays unless it was picked.
    std::optional<std::string> newName;
    if (edit.userName != shownName) newName = edit.userName;
    std::optional<std::int32_t> newRight;
    if (edit.rightIndex != shownRight) newRight = edit.rightIndex;
    std::optional<std::string> stored;
    bool hashed = true;
    // For example, leaving both fields as shown passes no password, and ChangeUser keeps the
    // stored one. Changing them hashes edit.password, which TryAccept has already matched against
    // the confirmation.
    if (edit.password != shownPassword || edit.passwordConfirm != shownPassword) {
      stored = HashPassword(edit.password);
      hashed = stored.has_value();
    }
    if (!hashed)
      ui_.Message(Translated("UserManagement", kHashFailedMessage), MessageButtons::Ok, MessageIcon::Error);
    else if (Report(set.ChangeUser(id, newName, stored, newRight), set, NotFoundForEditMessage(name)))
      ui_.Message(Translated("UserManagement", kUserChangedMessage));
  }
  // Closed before Reload reads the table again, whatever the dialog's result.
  set.Close();
  Reload();
}
