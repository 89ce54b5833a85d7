/*
 * Table-driven checks of the user rules that need no store: CheckUserName against a fixed user
 * list, and CheckUserDelete and CheckUserRight for the last-administrator rule. Each case carries
 * its own name into the failure message, so a failing row can be found at once. No database, file
 * or process is involved, so these cases run the same everywhere.
 */
#include "users/user_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds n copies of s, which reaches the byte limit with multi-byte characters: 85 three-byte
// characters make 255 bytes and pass, while 86 make 258 and are refused.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(UserRules, Names) {
  // The ids matter: a case's self is the id whose own current name may be kept, and self 0 matches
  // neither user, so it checks a brand-new name.
  const std::vector<User> users = {{1, "boss", {}, kRightAdministrator}, {2, "操作员甲", {}, kRightOperator}};
  struct Case {
    const char* name;
    std::string text;
    // Id of the user being renamed; the name that user already holds is not counted as taken, as
    // the case where self 1 keeps "boss" shows.
    std::int32_t self;
    UserRefusal expected;
  };
  // The byte-level cases are labelled by their names; the refusals are ordered so that control
  // characters in valid UTF-8 give NameHasControl and malformed sequences give NameNotUtf8.
  const Case cases[] = {
      {"plain", "alice", 0, UserRefusal::None},
      {"Chinese", "管理员乙", 0, UserRefusal::None},
      {"quotes, blanks and SQL", "O'Brien; DROP TABLE user_list --", 0, UserRefusal::None},
      {"four-byte character", "\xF0\x9F\x94\xAC", 0, UserRefusal::None},
      {"empty", "", 0, UserRefusal::NameEmpty},
      {"line break", "a\nb", 0, UserRefusal::NameHasControl},
      {"tab", "a\tb", 0, UserRefusal::NameHasControl},
      {"NUL", std::string("a\0b", 3), 0, UserRefusal::NameHasControl},
      {"DEL", "a\x7f", 0, UserRefusal::NameHasControl},
      {"C1 control (NEL)", "a\xC2\x85", 0, UserRefusal::NameHasControl},
      {"stray byte", "a\xFF", 0, UserRefusal::NameNotUtf8},
      {"GBK bytes", "\xB9\xDC\xC0\xED", 0, UserRefusal::NameNotUtf8},
      {"overlong '/'", "\xC0\xAF", 0, UserRefusal::NameNotUtf8},
      {"surrogate", "\xED\xA0\x80", 0, UserRefusal::NameNotUtf8},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, UserRefusal::NameNotUtf8},
      {"cut short", "\xE4\xB8", 0, UserRefusal::NameNotUtf8},
      {"255 bytes", std::string(255, 'a'), 0, UserRefusal::None},
      {"256 bytes", std::string(256, 'a'), 0, UserRefusal::NameTooLong},
      {"85 three-byte characters (255 bytes)", Repeat("名", 85), 0, UserRefusal::None},
      {"86 three-byte characters (258 bytes)", Repeat("名", 86), 0, UserRefusal::NameTooLong},
      {"another user's name", "boss", 0, UserRefusal::NameTaken},
      {"another user's Chinese name", "操作员甲", 1, UserRefusal::NameTaken},
      {"the user's own name", "boss", 1, UserRefusal::None},
      {"differs in case only", "Boss", 0, UserRefusal::None},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckUserName(c.text, users, c.self), c.expected) << c.name;
}

TEST(UserRules, TheLastAdministratorStays) {
  const User admin{1, "admin", {}, kRightAdministrator};
  const User second{2, "second", {}, kRightAdministrator};
  const User op{3, "op", {}, kRightOperator};
  struct Case {
    const char* name;
    std::vector<User> users;
    std::int32_t id;
    UserRefusal deleting, demoting;
  };
  // A user missing from the table or an operator is never refused; only the sole administrator is,
  // both for deletion and demotion.
  const Case cases[] = {
      {"the only administrator",
       {admin, op},
       1,
       UserRefusal::LastAdministratorDeleted,
       UserRefusal::LastAdministratorDemoted},
      {"the only administrator, alone",
       {admin},
       1,
       UserRefusal::LastAdministratorDeleted,
       UserRefusal::LastAdministratorDemoted},
      {"one of two administrators", {admin, second, op}, 2, UserRefusal::None, UserRefusal::None},
      {"an operator", {admin, op}, 3, UserRefusal::None, UserRefusal::None},
      {"an operator of a table without administrators", {op}, 3, UserRefusal::None, UserRefusal::None},
      {"a user no longer in the table", {admin}, 9, UserRefusal::None, UserRefusal::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckUserDelete(c.users, c.id), c.deleting) << c.name;
    EXPECT_EQ(CheckUserRight(c.users, c.id, kRightOperator), c.demoting) << c.name;
    // Right 5 is neither administrator nor operator, yet it must be judged exactly as a demotion
    // to operator; keeping the administrator right is never refused, even for the last one.
    EXPECT_EQ(CheckUserRight(c.users, c.id, 5), c.demoting) << c.name << " (an unknown right)";
    EXPECT_EQ(CheckUserRight(c.users, c.id, kRightAdministrator), UserRefusal::None) << c.name;
  }
}

}  // namespace
