#include "users/user_management.h"

#include "users/password_hash.h"

namespace {

// Message for a password that could not be hashed (out of memory).
constexpr const char* kHashFailedMessage = "密码无法保存。";

// The edit dialog's change of user id: the name when it was changed, and the
// administrator's right the dialog always gives.
UserRefusal CheckEdit(const std::vector<UserSS>& users, std::int32_t id, const std::string& name,
                      const std::string& shownName) {
  if (name != shownName) {
    const UserRefusal refusal = CheckUserName(name, users, id);
    if (refusal != UserRefusal::None) return refusal;
  }
  return CheckUserRight(users, id, kRightAdministrator);
}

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
  if (userName != keptName_) {
    const UserRefusal refusal = CheckUserName(userName, others_, self_);
    if (refusal != UserRefusal::None) {
      ui.Message(RefusalMessage(refusal));
      return false;
    }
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

void CUserManagementDlg::OnAdd() {
  CAddNewUser edit(editView_);
  edit.CheckNameAgainst(Listed());
  edit.OnInitDialog();
  if (ui_.RunDialog(edit) == kDialogOk) {
    CUserset set(connect_);
    // Checked once more on the table as it is now: it may have changed
    // while the dialog was open.
    if (set.Open() && !Refused(CheckUserName(edit.userName, set.Rows()))) {
      const auto stored = HashPassword(edit.password);
      if (!stored)
        ui_.Message(kHashFailedMessage, MessageButtons::Ok, MessageIcon::Error);
      else if (!set.AddNew(edit.userName, *stored, kRightAdministrator))
        ReportDatabaseError(set);
    }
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
  if (!set.Open()) return;
  if (!FindSelected(set)) {
    ui_.Message(NotFoundForDeleteMessage(name));
    return;
  }
  // Again on the table as it is after the question.
  if (Refused(CheckUserDelete(set.Rows(), id))) return;
  if (!set.DeleteCurrent()) {
    ReportDatabaseError(set);
    return;
  }
  set.Requery();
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
  if (!set.Open()) return;
  if (!FindSelected(set)) {
    ui_.Message(NotFoundForEditMessage(name));
    return;
  }
  const std::int32_t id = set.m_User_ID;
  const std::string shownName = set.m_User;
  const std::string shownPassword = set.m_Password;
  CAddNewUser edit(editView_);
  edit.userName = shownName;
  edit.password = shownPassword;
  edit.passwordConfirm = shownPassword;
  edit.rightIndex = set.m_Right;
  edit.CheckNameAgainst(set.Rows(), id, shownName);
  edit.OnInitDialog();
  if (ui_.RunDialog(edit) == kDialogOk) {
    // The rules are checked on the table as it is now, not as it was when
    // the dialog opened.
    if (!set.Requery()) {
      ReportDatabaseError(set);
    } else if (!set.FindById(id)) {
      ui_.Message(NotFoundForEditMessage(name));
    } else if (!Refused(CheckEdit(set.Rows(), id, edit.userName, shownName))) {
      // A password left as shown keeps its stored form byte for byte.
      std::optional<std::string> stored = set.m_Password;
      if (edit.password != shownPassword || edit.passwordConfirm != shownPassword) stored = HashPassword(edit.password);
      if (!stored) {
        ui_.Message(kHashFailedMessage, MessageButtons::Ok, MessageIcon::Error);
      } else if (set.EditCurrent(edit.userName, *stored, kRightAdministrator)) {
        ui_.Message(kUserChangedMessage);
      } else if (set.LastError().empty()) {
        ui_.Message(NotFoundForEditMessage(name));  // deleted elsewhere meanwhile
      } else {
        ReportDatabaseError(set);
      }
    }
  }
  set.Close();
  Reload();
}
