#pragma once
// The widgets of the user dialogs: each shows its core dialog's fields,
// runs modally and writes the fields back. All logic stays in the core
// classes (users/login.h, users/user_management.h).
// Thread-bound: the GUI thread.

#include "platform/ui_services.h"
#include "users/login.h"
#include "users/user_management.h"

class QWidget;

// Widget object names, for tests and accessibility tools.
inline constexpr const char* kUserNameField = "userName";
inline constexpr const char* kPasswordField = "password";
inline constexpr const char* kPasswordConfirmField = "passwordConfirm";
inline constexpr const char* kUserListField = "userList";
inline constexpr const char* kRightField = "right";

int ShowLoginView(LoginDialog& dialog, QWidget* parent);
int ShowUserEditView(UserEditDialog& dialog, UiServices& ui, QWidget* parent);
int ShowUserManagementView(UserManagementDialog& dialog, QWidget* parent);
