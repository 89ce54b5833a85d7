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
  if (m_UserName != keptName_) {
    const UserRefusal refusal = CheckUserName(m_UserName, others_, self_);
    if (refusal != UserRefusal::None) {
      ui.Message(RefusalMessage(refusal));
      return false;
    }
  }
  if (m_Password != m_PasswordConfirm) {
    ui.Message(kPasswordMismatchMessage);
    return false;
  }
  return true;
}

CUser_Custemor::CUser_Custemor(UiServices& ui, View view, CAddNewUser::View editView, std::string connect)
    : ui_(ui), view_(std::move(view)), editView_(std::move(editView)), connect_(std::move(connect)) {}

void CUser_Custemor::Reload() {
  CUserset set(connect_);
  if (set.Open()) {
    UserArray.clear();
    for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
      owned_.push_back(std::make_unique<UserSS>(set.Current()));
      UserArray.push_back(owned_.back().get());
    }
  }
  rows_.clear();
  for (const UserSS* u : UserArray) rows_.push_back({u->m_UserName, RightText(u->m_Right)});
  m_Selected = -1;
}

void CUser_Custemor::ReportDatabaseError(const CUserset& set) {
  ui_.Message(set.LastError(), MessageButtons::Ok, MessageIcon::Error);
}

bool CUser_Custemor::Refused(UserRefusal refusal) {
  if (refusal == UserRefusal::None) return false;
  ui_.Message(RefusalMessage(refusal));
  return true;
}

std::vector<UserSS> CUser_Custemor::Listed() const {
  std::vector<UserSS> users;
  for (const UserSS* u : UserArray) users.push_back(*u);
  return users;
}

bool CUser_Custemor::FindSelected(CUserset& set) const {
  return set.FindById(UserArray[static_cast<std::size_t>(m_Selected)]->m_User_ID);
}

void CUser_Custemor::OnAdd() {
  CAddNewUser edit(editView_);
  edit.CheckNameAgainst(Listed());
  edit.OnInitDialog();
  if (ui_.RunDialog(edit) == kDialogOk) {
    CUserset set(connect_);
    // Checked once more on the table as it is now: it may have changed
    // while the dialog was open.
    if (set.Open() && !Refused(CheckUserName(edit.m_UserName, set.Rows()))) {
      const auto stored = HashPassword(edit.m_Password);
      if (!stored)
        ui_.Message(kHashFailedMessage, MessageButtons::Ok, MessageIcon::Error);
      else if (!set.AddNew(edit.m_UserName, *stored, kRightAdministrator))
        ReportDatabaseError(set);
    }
  }
  Reload();
}

void CUser_Custemor::OnDelete() {
  if (rows_.size() <= 1) {
    ui_.Message(kLastUserMessage);
    return;
  }
  if (m_Selected < 0 || static_cast<std::size_t>(m_Selected) >= rows_.size()) {
    ui_.Message(kSelectToDeleteMessage);
    return;
  }
  const std::string name = rows_[static_cast<std::size_t>(m_Selected)].name;
  const std::int32_t id = UserArray[static_cast<std::size_t>(m_Selected)]->m_User_ID;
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

void CUser_Custemor::OnEdit() {
  if (m_Selected < 0 || static_cast<std::size_t>(m_Selected) >= rows_.size()) {
    ui_.Message(kSelectToEditMessage);
    return;
  }
  const std::string name = rows_[static_cast<std::size_t>(m_Selected)].name;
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
  edit.m_UserName = shownName;
  edit.m_Password = shownPassword;
  edit.m_PasswordConfirm = shownPassword;
  edit.m_RightIndex = set.m_Right;
  edit.CheckNameAgainst(set.Rows(), id, shownName);
  edit.OnInitDialog();
  if (ui_.RunDialog(edit) == kDialogOk) {
    // The rules are checked on the table as it is now, not as it was when
    // the dialog opened.
    if (!set.Requery()) {
      ReportDatabaseError(set);
    } else if (!set.FindById(id)) {
      ui_.Message(NotFoundForEditMessage(name));
    } else if (!Refused(CheckEdit(set.Rows(), id, edit.m_UserName, shownName))) {
      // A password left as shown keeps its stored form byte for byte.
      std::optional<std::string> stored = set.m_Password;
      if (edit.m_Password != shownPassword || edit.m_PasswordConfirm != shownPassword)
        stored = HashPassword(edit.m_Password);
      if (!stored) {
        ui_.Message(kHashFailedMessage, MessageButtons::Ok, MessageIcon::Error);
      } else if (set.EditCurrent(edit.m_UserName, *stored, kRightAdministrator)) {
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
