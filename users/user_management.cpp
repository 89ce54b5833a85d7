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

bool CAddNewUser::OnOK(UiServices& ui) {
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

bool CUser_Custemor::FindSelected(CUserset& set) const {
  return set.FindById(UserArray[static_cast<std::size_t>(m_Selected)]->m_User_ID);
}

void CUser_Custemor::OnAdd() {
  CAddNewUser edit(editView_);
  edit.OnInitDialog();
  if (ui_.RunDialog(edit) == kDialogOk) {
    CUserset set(connect_);
    if (set.Open()) {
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
  if (!ui_.AskYesNo(DeleteQuestion(name))) return;
  CUserset set(connect_);
  if (!set.Open()) return;
  if (!FindSelected(set)) {
    ui_.Message(NotFoundForDeleteMessage(name));
    return;
  }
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
  CAddNewUser edit(editView_);
  edit.m_UserName = set.m_User;
  edit.m_Password = set.m_Password;
  edit.m_PasswordConfirm = set.m_Password;
  edit.m_RightIndex = set.m_Right;
  edit.OnInitDialog();
  if (ui_.RunDialog(edit) == kDialogOk) {
    std::optional<std::string> stored = set.m_Password;
    if (edit.m_Password != set.m_Password || edit.m_PasswordConfirm != set.m_Password)
      stored = HashPassword(edit.m_Password);
    if (!stored) {
      ui_.Message(kHashFailedMessage, MessageButtons::Ok, MessageIcon::Error);
    } else if (set.EditCurrent(edit.m_UserName, *stored, kRightAdministrator)) {
      ui_.Message(kUserChangedMessage);
    } else if (set.LastError().empty()) {
      ui_.Message(NotFoundForEditMessage(name));  // deleted elsewhere while the dialog was open
    } else {
      ReportDatabaseError(set);
    }
  }
  set.Close();
  Reload();
}
