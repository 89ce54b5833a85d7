/*
 * Drives the users command end to end in a scratch directory without the parameterized fixture, so
 * the database is made by the command's own init. Every run goes through Run, which checks that
 * neither "s3cret" nor "other-pw" appears in either output, and Users reads the table back with a
 * fresh UserStore to see what was really stored. Exit statuses take three values here: 0 done, 1
 * refused or failed, 2 bad arguments or a name of the wrong form.
 */
#include "users/users_command.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/users/user_store_fixture.h"
#include "tests/users/users_cli_runner.h"
#include "users/password_hash.h"
#include "users/user_store.h"

namespace {

class UsersCommandTest : public ScratchDirectoryTest {
 protected:
  // Runs "users ARGS..." with the given passwords to type; no secret ever
  // shows in what it prints.
  int Run(std::vector<std::string> args, std::deque<std::string> passwords = {}) {
    const int status = RunUsersCli(std::move(args), std::move(passwords), &out_, &err_);
    for (const char* secret : {"s3cret", "other-pw"}) {
      EXPECT_EQ(out_.find(secret), std::string::npos);
      EXPECT_EQ(err_.find(secret), std::string::npos);
    }
    return status;
  }

  std::vector<User> Users() {
    std::vector<User> users;
    UserStore set;
    // A store that cannot be opened yields an empty list rather than a failure.
    if (set.Open())
      for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) users.push_back(set.Current());
    return users;
  }

  std::string out_, err_;
};

TEST_F(UsersCommandTest, InitThenUpkeepOfTheTable) {
  // With no database file yet, list fails with 1.
  EXPECT_EQ(Run({"list"}), 1) << "no database yet";
  ASSERT_EQ(Run({"init", "--admin", "boss"}, {"s3cret"}), 0) << err_;
  auto users = Users();
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].name, "boss");
  EXPECT_EQ(users[0].right, 0);
  // The stored password is a hash, not the typed text, yet it matches what was typed.
  EXPECT_TRUE(IsPasswordHash(users[0].password));
  EXPECT_TRUE(PasswordMatches("s3cret", users[0].password));
  const std::int32_t boss = users[0].userId;

  // A second init leaves the table alone.
  EXPECT_EQ(Run({"init", "--admin", "intruder"}, {"other-pw"}), 1);
  EXPECT_EQ(Users().size(), 1u);

  // Deleting boss would leave no administrator, so it is refused with 1.
  EXPECT_EQ(Run({"delete", std::to_string(boss)}), 1) << "the last user";
  ASSERT_EQ(Run({"add", "op; DROP TABLE user_list", "--operator"}, {"other-pw"}), 0) << err_;
  // An empty typed password is refused with 1 and nothing is added.
  EXPECT_EQ(Run({"add", "nobody"}, {""}), 1) << "empty password";
  ASSERT_EQ(Run({"list"}), 0);
  users = Users();
  ASSERT_EQ(users.size(), 2u);
  // list prints id, a right label and the name, tab-separated, one user a line in table order,
  // with the name exactly as typed.
  EXPECT_EQ(out_, std::to_string(boss) + "\t管理员\tboss\n" + std::to_string(users[1].userId) +
                      "\t操作员\top; DROP TABLE user_list\n");

  ASSERT_EQ(Run({"passwd", std::to_string(boss)}, {"other-pw"}), 0) << err_;
  EXPECT_TRUE(PasswordMatches("other-pw", Users()[0].password));
  // 999 matches no user, so passwd fails with 1.
  EXPECT_EQ(Run({"passwd", "999"}, {"x"}), 1);
}

TEST_F(UsersCommandTest, TheLastAdministratorIsNeverDeleted) {
  ASSERT_EQ(Run({"init", "--admin", "boss"}, {"s3cret"}), 0) << err_;
  ASSERT_EQ(Run({"add", "op", "--operator"}, {"s3cret"}), 0) << err_;
  const std::int32_t boss = Users()[0].userId, op = Users()[1].userId;

  // Nobody could manage the users any more.
  EXPECT_EQ(Run({"delete", std::to_string(boss)}), 1);
  // The message is the whole error output, prefixed with the command name.
  EXPECT_EQ(err_, "users: the last administrator cannot be deleted\n");
  EXPECT_EQ(Users().size(), 2u);

  ASSERT_EQ(Run({"add", "second"}, {"s3cret"}), 0) << err_;
  // With "second" also an administrator, boss may now go.
  EXPECT_EQ(Run({"delete", std::to_string(boss)}), 0) << "one of two administrators: " << err_;
  EXPECT_EQ(Run({"delete", std::to_string(op)}), 0) << "an operator: " << err_;
  const auto users = Users();
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].name, "second");
}

TEST_F(UsersCommandTest, NamesFollowTheUserRules) {
  ASSERT_EQ(Run({"init", "--admin", "boss"}, {"s3cret"}), 0) << err_;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;  // part of the error output
  };
  // Status 2 for names of the wrong form, 1 for a taken name, 0 for accepted ones; "Boss" is
  // accepted because comparison keeps case.
  const Case cases[] = {
      {{"add", ""}, 2, "the user name is empty"},
      {{"add", "two\nlines"}, 2, "control character"},
      {{"add", "a\x7f"}, 2, "control character"},
      {{"add", "\xB9\xDC\xC0\xED"}, 2, "not valid UTF-8"},
      {{"add", std::string(256, 'n')}, 2, "longer than 255 bytes"},
      {{"init", "--admin", "bad\tname"}, 2, "control character"},
      {{"add", "boss", "--operator"}, 1, "another user has that name"},
      {{"add", std::string(255, 'n')}, 0, ""},
      {{"add", "Boss"}, 0, ""},
      {{"add", "操作员乙", "--operator"}, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args, {"s3cret"}), c.status) << c.args[1];
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    // A rejected name must not be echoed in the error output; the empty name is excluded because
    // find("") always matches.
    if (c.status == 2 && !c.args.back().empty()) {
      EXPECT_EQ(err_.find(c.args.back()), std::string::npos) << "the name is echoed";
    }
  }
  std::vector<std::string> names;
  for (const User& u : Users()) names.push_back(u.name);
  // Only boss and the three accepted adds remain, in insertion order.
  EXPECT_EQ(names, (std::vector<std::string>{"boss", std::string(255, 'n'), "Boss", "操作员乙"}));
}

TEST_F(UsersCommandTest, BadArgumentsExitWithTwo) {
  // Missing or extra arguments, an unknown subcommand, --admin on add, and ids that are zero,
  // negative or not wholly numeric all exit 2.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"init"},
      {"init", "boss"},
      {"list", "x"},
      {"add"},
      {"add", "a", "--admin"},
      {"passwd"},
      {"passwd", "abc"},
      {"delete", "0"},
      {"delete", "-3"},
      {"delete", "1x"},
  };
  // The empty case is labelled with an empty string.
  for (const auto& c : cases) EXPECT_EQ(Run(c), 2) << (c.empty() ? "" : c[0]);
}

}  // namespace
