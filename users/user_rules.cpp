/*
 * Implements the user-table rules as pure functions over a snapshot vector of User. CheckUserName
 * tests UTF-8 form, control characters, byte length and uniqueness, in that order. CheckUserDelete
 * and CheckUserRight count administrators so that the last one is protected. SharedNames reports
 * names that several users already share, and RefusalMessage and RefusalText map each UserRefusal
 * to the dialog's text and the English command-line text. Nothing is kept between calls.
 */
#include "users/user_rules.h"

#include <algorithm>
#include <optional>

#include "platform/ui_text.h"

namespace {

// The next code point of UTF-8 text, strictly: no overlong forms, no
// surrogates, nothing above U+10FFFF. Nothing for a malformed sequence.
std::optional<char32_t> NextCodePoint(std::string_view& s) {
  // Precondition: s is not empty, because byte(0) is read unchecked; CheckUserName's loop only
  // calls with a non-empty rest. On failure s is left unchanged.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    s.remove_prefix(1);
    return lead;
  }
  std::size_t length = 0;
  char32_t least = 0;
  if ((lead & 0xe0) == 0xc0) {
    length = 2;
    least = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3;
    least = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4;
    least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (s.size() < length) return std::nullopt;
  // The lead byte keeps 7 - length payload bits. For 0xC3 0xA9 that is 0x03, then (0x03 << 6) |
  // 0x29 = 0xE9, which passes the 0x80 minimum.
  char32_t c = lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(i) & 0x3f);
  }
  // The minimum per length rejects overlong forms: 0xC0 0x80 decodes to 0, which is below 0x80, so
  // it is refused.
  if (c < least || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return std::nullopt;
  s.remove_prefix(length);
  return c;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// Counts only right 0, so an unknown right from an older table counts as a non-administrator.
int Administrators(const std::vector<User>& users) {
  return static_cast<int>(
      std::count_if(users.begin(), users.end(), [](const User& u) { return u.right == kRightAdministrator; }));
}

// Returns the first match by id, or null; the callers treat a missing id as nothing to refuse.
const User* Find(const std::vector<User>& users, std::int32_t id) {
  const auto it = std::find_if(users.begin(), users.end(), [id](const User& u) { return u.userId == id; });
  return it == users.end() ? nullptr : &*it;
}

}  // namespace

UserRefusal CheckUserName(std::string_view name, const std::vector<User>& users, std::int32_t self) {
  if (name.empty()) return UserRefusal::NameEmpty;
  bool control = false;
  // The whole name is decoded before the control verdict, so a malformed sequence anywhere gives
  // NameNotUtf8 even when a control character comes earlier.
  for (std::string_view rest = name; !rest.empty();) {
    const auto c = NextCodePoint(rest);
    if (!c) return UserRefusal::NameNotUtf8;
    control = control || IsControl(*c);
  }
  if (control) return UserRefusal::NameHasControl;
  // Length is counted in stored UTF-8 bytes, not characters: 86 three-byte characters are 258
  // bytes and are refused.
  if (name.size() > kMaxUserNameBytes) return UserRefusal::NameTooLong;
  // Skipping self lets an edited user keep their own name. The comparison is on exact bytes, so
  // names that differ only in case both pass.
  for (const User& u : users)
    if (u.userId != self && u.name == name) return UserRefusal::NameTaken;
  return UserRefusal::None;
}

UserRefusal CheckUserDelete(const std::vector<User>& users, std::int32_t id) {
  const User* user = Find(users, id);
  // The count includes the user being deleted, so it is 1 only when that user is the sole
  // administrator; with two administrators, either one may be deleted.
  if (user && user->right == kRightAdministrator && Administrators(users) == 1)
    return UserRefusal::LastAdministratorDeleted;
  return UserRefusal::None;
}

UserRefusal CheckUserRight(const std::vector<User>& users, std::int32_t id, std::int32_t newRight) {
  const User* user = Find(users, id);
  // Any newRight other than 0, including an unknown value, counts as taking the administrator
  // right away.
  if (user && user->right == kRightAdministrator && newRight != kRightAdministrator && Administrators(users) == 1)
    return UserRefusal::LastAdministratorDemoted;
  return UserRefusal::None;
}

std::vector<std::string> SharedNames(const std::vector<User>& users) {
  std::vector<std::string> shared;
  for (std::size_t i = 0; i < users.size(); ++i) {
    const std::string& name = users[i].name;
    const auto first = [&](const User& u) { return u.name == name; };
    // Only later entries are searched, and a name already recorded is skipped: the names a, b, a,
    // a give just {a}.
    const bool again = std::any_of(users.begin() + static_cast<std::ptrdiff_t>(i) + 1, users.end(), first);
    if (again && std::find(shared.begin(), shared.end(), name) == shared.end()) shared.push_back(name);
  }
  return shared;
}

const char* RefusalMessage(UserRefusal refusal) {
  switch (refusal) {
    case UserRefusal::None:
      return "";
    case UserRefusal::NameEmpty:
      return UI_TEXT("UserRules", "用户名不能为空!");
    case UserRefusal::NameNotUtf8:
      return UI_TEXT("UserRules", "用户名含有无效的字符!");
    case UserRefusal::NameHasControl:
      return UI_TEXT("UserRules", "用户名不能包含控制字符!");
    case UserRefusal::NameTooLong:
      return UI_TEXT("UserRules", "用户名太长,不能超过255个字节!");
    case UserRefusal::NameTaken:
      return UI_TEXT("UserRules", "该用户名已经存在,请使用其他用户名!");
    case UserRefusal::LastUserDeleted:
      return UI_TEXT("UserRules", "最后一位用户不能被删除!");
    case UserRefusal::ActorNotAdministrator:
      return UI_TEXT("UserRules", "您已不再是管理员,不能管理用户!");
    case UserRefusal::LastAdministratorDeleted:
      return UI_TEXT("UserRules", "最后一位管理员不能被删除!");
    case UserRefusal::LastAdministratorDemoted:
      return UI_TEXT("UserRules", "最后一位管理员不能被改为操作员!");
  }
  // Reached only for a value outside the enumerators.
  return "";
}

const char* RefusalText(UserRefusal refusal) {
  switch (refusal) {
    case UserRefusal::None:
      return "";
    case UserRefusal::NameEmpty:
      return "the user name is empty";
    case UserRefusal::NameNotUtf8:
      return "the user name is not valid UTF-8 text";
    case UserRefusal::NameHasControl:
      return "the user name holds a control character";
    case UserRefusal::NameTooLong:
      return "the user name is longer than 255 bytes";
    case UserRefusal::NameTaken:
      return "another user has that name";
    case UserRefusal::LastUserDeleted:
      return "the last user cannot be deleted";
    case UserRefusal::ActorNotAdministrator:
      return "the acting user is no longer an administrator";
    case UserRefusal::LastAdministratorDeleted:
      return "the last administrator cannot be deleted";
    case UserRefusal::LastAdministratorDemoted:
      return "the last administrator cannot be made an operator";
  }
  return "";
}
