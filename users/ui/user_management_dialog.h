#pragma once
// The user management dialog (the 用户管理 command).

#include "platform/ui_services.h"
#include "users/user.h"

class QWidget;

// Runs the dialog modally through ui.RunDialog. Administrators only: for any
// other current user it does nothing.
void RunUserManagement(UiServices& ui, const User& currentUser, QWidget* parent);
