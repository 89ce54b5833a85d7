#include "users/user_management.h"

#include "users/password_hash.h"

namespace {

// Message for a password that could not be hashed (out of memory).
constexpr const char* kHashFailedMessage = "密码无法保存。";

}  // namespace

std::string DeleteQuestion(const std::string& name) { return "是否要删除用户:" + name + "?"; }
std::string DeletedMessage(const std::string& name) { return "用户:" + name + "已被成功删除!"; }
std::string NotFoundForDeleteMessage(const std::string& name) { return "用户:" + name + "不存在,该用户不能被删除!"; }
std::string NotFoundForEditMessage(const std::string& name) { return "用户:" + name + "不存在,该用户不能被编辑!"; }

void CAddNewUser::CheckNameAgainst(std::vector<UserSS> users, std::int32_t self, std::optional<std::string> keptName) {
  others_ = std::move(users);
  for (UserSS& u : others_) u.m_Password.clear();  // the names are all it needs
  self_ = self;
  keptName_ = std::move(keptName);
}

bool CAddNewUser::OnOK(UiServices& ui) {
  UserRefusal refusal = userName != keptName_ ? CheckUserName(userName, others_, self_) : UserRefusal::None;
  if (refusal == UserRefusal::None && self_ != 0) refusal = CheckUserRight(others_, self_, rightIndex);
  if (refusal != UserRefusal::None) {
    ui.Message(RefusalMessage(refusal));
    return false;
  }
  if (password != passwordConfirm) {
    ui.Message(kPasswordMismatchMessage);
    return false;
  }
  return true;
}

CUserManagementDlg::CUserManagementDlg(UiServices& ui, View view, CAddNewUser::View editView, std::string connect)
    : ui_(ui), view_(std::move(view)), editView_(std::move(editView)), connect_(std::move(connect)) {}

void CUserManagementDlg::Reload() {
  CUserset set(connect_);
  if (set.Open()) {
    userArray.clear();
    for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
      owned_.push_back(std::make_unique<UserSS>(set.Current()));
      owned_.back()->m_Password.clear();  // the list shows names and rights; an edit reads the table
      userArray.push_back(owned_.back().get());
    }
  }
  rows_.clear();
  for (const UserSS* u : userArray) rows_.push_back({u->m_UserName, RightText(u->m_Right)});
  selected = -1;
}

void CUserManagementDlg::ReportDatabaseError(const CUserset& set) {
  ui_.Message(set.LastError(), MessageButtons::Ok, MessageIcon::Error);
}

bool CUserManagementDlg::Refused(UserRefusal refusal) {
  if (refusal == UserRefusal::None) return false;
  ui_.Message(RefusalMessage(refusal));
  return true;
}

std::vector<UserSS> CUserManagementDlg::Listed() const {
  std::vector<UserSS> users;
  for (const UserSS* u : userArray) users.push_back(*u);
  return users;
}

bool CUserManagementDlg::FindSelected(CUserset& set) const {
  return set.FindById(userArray[static_cast<std::size_t>(selected)]->m_User_ID);
}

bool CUserManagementDlg::Report(const UserChangeResult& result, const CUserset& set, const std::string& notFound) {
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
      break;
  }
  ReportDatabaseError(set);
  return false;
}

void CUserManagementDlg::OnAdd() {
  CAddNewUser edit(editView_);
  edit.CheckNameAgainst(Listed());
  // A new user is an operator unless the administrator picks otherwise.
  edit.rightIndex = kRightOperator;
  edit.OnInitDialog();
  if (ui_.RunDialog(edit) == kDialogOk) {
    const std::int32_t right = edit.rightIndex == kRightAdministrator ? kRightAdministrator : kRightOperator;
    // Hashed before the table is locked: it takes a while.
    const auto stored = HashPassword(edit.password);
    CUserset set(connect_);
    set.ActAs(actingAdministrator);
    if (!stored)
      ui_.Message(kHashFailedMessage, MessageButtons::Ok, MessageIcon::Error);
    else if (set.Open())
      // Checked once more on the table as it is when the row is added.
      Report(set.AddUser(edit.userName, *stored, right), set, NotFoundForEditMessage(edit.userName));
  }
  Reload();
}

void CUserManagementDlg::OnDelete() {
  if (rows_.size() <= 1) {
    ui_.Message(kLastUserMessage);
    return;
  }
  if (selected < 0 || static_cast<std::size_t>(selected) >= rows_.size()) {
    ui_.Message(kSelectToDeleteMessage);
    return;
  }
  const std::string name = rows_[static_cast<std::size_t>(selected)].name;
  const std::int32_t id = userArray[static_cast<std::size_t>(selected)]->m_User_ID;
  if (Refused(CheckUserDelete(Listed(), id))) return;
  if (!ui_.AskYesNo(DeleteQuestion(name))) return;
  CUserset set(connect_);
  set.ActAs(actingAdministrator);
  if (!set.Open()) return;
  // The rules again, on the table as it is when the row goes.
  if (!Report(set.DeleteUser(id), set, NotFoundForDeleteMessage(name))) return;
  ui_.Message(DeletedMessage(name));
  set.Close();
  Reload();
}

void CUserManagementDlg::OnEdit() {
  if (selected < 0 || static_cast<std::size_t>(selected) >= rows_.size()) {
    ui_.Message(kSelectToEditMessage);
    return;
  }
  const std::string name = rows_[static_cast<std::size_t>(selected)].name;
  CUserset set(connect_);
  set.ActAs(actingAdministrator);
  if (!set.Open()) return;
  if (!FindSelected(set)) {
    ui_.Message(NotFoundForEditMessage(name));
    return;
  }
  const std::int32_t id = set.m_User_ID;
  const std::string shownName = set.m_User;
  const std::string shownPassword = set.m_Password;
  const std::int32_t shownRight = set.m_Right;
  CAddNewUser edit(editView_);
  edit.userName = shownName;
  edit.password = shownPassword;
  edit.passwordConfirm = shownPassword;
  edit.rightIndex = shownRight;
  edit.CheckNameAgainst(set.Rows(), id, shownName);
  edit.OnInitDialog();
  if (ui_.RunDialog(edit) == kDialogOk) {
    // Only what was changed is written: a password left as shown keeps its
    // stored form byte for byte, and the right stays unless it was picked.
    std::optional<std::string> newName;
    if (edit.userName != shownName) newName = edit.userName;
    std::optional<std::int32_t> newRight;
    if (edit.rightIndex != shownRight) newRight = edit.rightIndex;
    std::optional<std::string> stored;
    bool hashed = true;
    if (edit.password != shownPassword || edit.passwordConfirm != shownPassword) {
      stored = HashPassword(edit.password);
      hashed = stored.has_value();
    }
    if (!hashed)
      ui_.Message(kHashFailedMessage, MessageButtons::Ok, MessageIcon::Error);
    else if (Report(set.ChangeUser(id, newName, stored, newRight), set, NotFoundForEditMessage(name)))
      ui_.Message(kUserChangedMessage);
  }
  set.Close();
  Reload();
}
