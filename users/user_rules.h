#pragma once
// The rules every change of the user table keeps, whoever makes it (the
// management dialog or ocularis-cli): what a user name may be, and that the
// last administrator is never deleted or made an operator, since nobody could
// manage the users any more. The checks look at a snapshot of the table
// (UserStore::Rows()); the caller shows the refusal its own way. A check on a
// snapshot only guides the user: what is written is checked again on the
// table inside the write transaction (UserStore::AddUser and its siblings).
// Thread-safe (no state).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "users/user.h"

enum class UserRefusal {
  None,
  NameEmpty,
  NameNotUtf8,
  NameHasControl,  // C0 controls (line breaks, tabs, NUL...), DEL and the C1 controls
  NameTooLong,     // more than kMaxUserNameBytes bytes as stored (UTF-8)
  NameTaken,       // another user has exactly that name
  LastUserDeleted,
  ActorNotAdministrator,  // the user making the change is no longer an administrator
  LastAdministratorDeleted,
  LastAdministratorDemoted,
};

inline constexpr std::size_t kMaxUserNameBytes = 255;

// The name for a new user (self 0) or for the user with id self: the form
// first, then that no other user of users has it.
UserRefusal CheckUserName(std::string_view name, const std::vector<User>& users, std::int32_t self = 0);
// Deleting the user with that id.
UserRefusal CheckUserDelete(const std::vector<User>& users, std::int32_t id);
// Giving the user with that id the right newRight.
UserRefusal CheckUserRight(const std::vector<User>& users, std::int32_t id, std::int32_t newRight);

// The names that more than one user has, each once, in table order: a table
// from before names were checked may hold them. They stay usable (each
// position logs in as its own id); no new one is ever made.
std::vector<std::string> SharedNames(const std::vector<User>& users);

// The message the dialogs show, in the program's words; empty for None.
// Shown through Translated("UserRules", …).
const char* RefusalMessage(UserRefusal refusal);
// The same for ocularis-cli, in English.
const char* RefusalText(UserRefusal refusal);
