#pragma once
// The login at start-up.

#include <optional>

#include "platform/ui_services.h"
#include "users/user.h"

// The login loop: at most three passes of the login dialog (run through
// ui.RunDialog, every message through ui.Message). The logged-in user, or
// nothing when the user gave up or failed three times.
std::optional<User> RunLogin(UiServices& ui);
