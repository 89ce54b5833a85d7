/*
 * Drives RunLoginLoop through a ScriptedUiServices that answers each "CLoginDlg" dialog with a
 * scripted Pass and checks each message in the order it is shown, once per store the UserStoreTest
 * fixture is given. ExpectPasses registers one dialog expectation per pass. Each expectation first
 * checks what the loop put in the dialog: the current user list, selection 0, an empty password
 * and no stored password on any listed user. Only then does it answer. Dialog and message
 * expectations have to be registered in the exact order the loop shows them, and ui.Done()
 * confirms that every one was used.
 */
#include "users/login.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/scripted_ui_services.h"
#include "tests/users/user_store_fixture.h"
#include "users/data_source.h"
#include "users/password_hash.h"

namespace {

using LoginTest = UserStoreTest;

// A login pass of the script: checks what the dialog shows, then picks a
// user and types a password (or cancels).
struct Pass {
  // Index into the dialog's user list written to selected before OK; it may be out of range to
  // test stale or empty lists.
  int select = 0;
  std::string password;
  bool cancel = false;
  // Runs after selected and password are filled and before OK is returned, so it can change the
  // table as another station would while the dialog is still open.
  std::function<void()> beforeOk = {};  // runs while the dialog is open
};

// User names in the order the dialog lists them.
std::vector<std::string> Names(const LoginDialog& d) {
  std::vector<std::string> names;
  for (const auto& u : d.userList) names.push_back(u->name);
  return names;
}

void ExpectPasses(ScriptedUiServices& ui, const std::vector<Pass>& passes, const std::vector<std::string>& names) {
  for (const Pass& p : passes)
    ui.ExpectDialog("CLoginDlg", [p, names](ModalDialog& dialog) {
      auto& d = static_cast<LoginDialog&>(dialog);
      EXPECT_EQ(Names(d), names);
      EXPECT_EQ(d.selected, 0);
      EXPECT_TRUE(d.password.empty());
      for (const auto& u : d.userList) EXPECT_TRUE(u->password.empty()) << "a stored password reached the dialog";
      // A cancelled pass returns before touching selected or password, so the dialog's fields stay
      // as the loop filled them.
      if (p.cancel) return kDialogCancel;
      d.selected = p.select;
      d.password = p.password;
      if (p.beforeOk) p.beforeOk();
      return kDialogOk;
    });
}

TEST_P(LoginTest, PassesEndInSuccessFailureOrCancel) {
  // alice is stored as a hash and bob as plain text, so the loop is exercised against both stored
  // forms.
  const std::int32_t alice = AddUser("alice", *HashPassword("right"), 0);
  AddUser("bob", "bobpw", 1);
  const std::vector<std::string> names = {"alice", "bob"};

  struct Case {
    const char* name;
    std::vector<Pass> passes;
    std::vector<std::string> messages;
    bool success;
  };
  // In "three wrong" the second pass picks bob (index 1) but types alice's password, so it still
  // counts as wrong. The third wrong pass is followed by kTooManyAttemptsMessage. "Right" fails
  // because the comparison is case-sensitive.
  const Case cases[] = {
      {"right first time", {{0, "right"}}, {}, true},
      {"two wrong then right",
       {{0, "wrong"}, {0, "Right"}, {0, "right"}},
       {kWrongPasswordMessage, kWrongPasswordMessage},
       true},
      {"three wrong",
       {{0, "a"}, {1, "right"}, {0, ""}},
       {kWrongPasswordMessage, kWrongPasswordMessage, kWrongPasswordMessage, kTooManyAttemptsMessage},
       false},
      {"cancel on the second pass", {{0, "nope"}, {0, "", true}}, {kWrongPasswordMessage}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUiServices ui;
    std::vector<Pass> script = c.passes;
    std::size_t wrong = 0;
    // Each wrong pass is answered by a message before the next dialog. For "three wrong" (3
    // passes, 4 messages) the order is pass0, msg0, pass1, msg1, pass2, and then the trailing loop
    // adds msg2 and msg3.
    ExpectPasses(ui, {script.front()}, names);
    for (std::size_t i = 1; i < script.size(); ++i) {
      if (wrong < c.messages.size()) ui.ExpectMessage(c.messages[wrong++]);
      ExpectPasses(ui, {script[i]}, names);
    }
    while (wrong < c.messages.size()) ui.ExpectMessage(c.messages[wrong++]);
    const auto user = RunLoginLoop(ui, {});
    EXPECT_TRUE(ui.Done());
    ASSERT_EQ(user.has_value(), c.success);
    if (user) {
      EXPECT_EQ(user->userId, alice);
      EXPECT_EQ(user->name, "alice");
      EXPECT_EQ(user->right, 0);
      EXPECT_TRUE(user->password.empty());
    }
  }
}

// With the name index dropped, two rows can share "same". Typing row 0's password at list position
// 1 must fail, so the loop checks the row at the picked position and not a row found by name.
TEST_P(LoginTest, EachListPositionChecksItsOwnRow) {
  DropNameIndex();  // a table from before names were checked
  AddUser("same", "first", 1);
  const std::int32_t second = AddUser("same", "second", 0);
  AddUser("empty", "", 1);
  AddUser("x'; DROP TABLE user_list; --", "'; --", 1);
  std::string longPassword;
  // Each of the 100 characters is 3 bytes in UTF-8, giving a 300-byte password that is stored only
  // as a hash.
  for (int i = 0; i < 100; ++i) longPassword += "密";  // 300 bytes
  AddUser("long", *HashPassword(longPassword), 1);
  const std::vector<std::string> names = {"same", "same", "empty", "x'; DROP TABLE user_list; --", "long"};
  {
    ScriptedUiServices ui;
    ExpectPasses(ui, {{1, "first"}}, names);
    ui.ExpectMessage(kWrongPasswordMessage);
    ExpectPasses(ui, {{1, "second"}}, names);
    const auto user = RunLoginLoop(ui, {});
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId, second);
  }
  for (const auto& [index, password] : {std::pair<int, std::string>{2, ""}, {3, "'; --"}, {4, longPassword}}) {
    ScriptedUiServices ui;
    ExpectPasses(ui, {{index, password}}, names);
    const auto user = RunLoginLoop(ui, {});
    ASSERT_TRUE(user) << index;
    EXPECT_EQ(user->name, names[static_cast<std::size_t>(index)]);
  }
  // Still five rows after logging in with the SQL-like name and password, so neither was run as
  // SQL.
  EXPECT_EQ(CountUsers(), 5);
}

TEST_P(LoginTest, PasswordIsReadFromTheTableWhenLoginIsPressed) {
  const std::int32_t id = AddUser("carol", "old", 1);
  AddUser("dave", "d", 1);
  ScriptedUiServices ui;
  // Changed by another station while the dialog is open: the new value counts.
  ExpectPasses(ui, {{0, "old", false, [&] { Exec("UPDATE user_list SET \"Password\" = 'new'"); }}}, {"carol", "dave"});
  ui.ExpectMessage(kWrongPasswordMessage);
  // Deleted while the dialog is open: a wrong password, never a crash.
  ExpectPasses(ui, {{0, "new", false, [&] { RemoveUser(id); }}}, {"carol", "dave"});
  ui.ExpectMessage(kWrongPasswordMessage);
  // After carol is removed, the reloaded list holds only dave, so index 0 now picks dave.
  ExpectPasses(ui, {{0, "new"}}, {"dave"});
  const auto user = RunLoginLoop(ui, {});
  ASSERT_TRUE(user);
  EXPECT_EQ(user->name, "dave");
}

// With no rows, indices 0, -1 and 7 are all out of range; each counts as a wrong attempt, and the
// third ends the loop without a user.
TEST_P(LoginTest, EmptyTableOrStaleIndexNeverLogsIn) {
  ScriptedUiServices ui;
  ExpectPasses(ui, {{0, ""}}, {});
  ui.ExpectMessage(kWrongPasswordMessage);
  ExpectPasses(ui, {{-1, ""}}, {});
  ui.ExpectMessage(kWrongPasswordMessage);
  ExpectPasses(ui, {{7, ""}}, {});
  ui.ExpectMessage(kWrongPasswordMessage);
  ui.ExpectMessage(kTooManyAttemptsMessage);
  EXPECT_FALSE(RunLoginLoop(ui, {}));
}

// Each TEST_P in LoginTest runs once against SQLite and once against PostgreSQL, with StoreName
// naming the instances.
INSTANTIATE_TEST_SUITE_P(Stores, LoginTest, ::testing::Values(Store::SQLite, Store::PostgreSQL), StoreName);

// No fixture store here: a data source is registered on a scratch directory whose database file
// holds non-database bytes.
TEST(LoginWithoutStore, BrokenDatabaseShowsAnEmptyListAndNeverLogsIn) {
  const ScratchDirectory scratch;
  const std::string& dir = scratch.Path();
  ASSERT_FALSE(dir.empty());
  // The test continues only if RegisterDataSource returns nonzero.
  ASSERT_NE(RegisterDataSource(dir), 0);
  std::ofstream(dir + "DBBase.db") << "garbage";
  ScriptedUiServices ui;
  for (int i = 0; i < 3; ++i) {
    ExpectPasses(ui, {{0, "garbage"}}, {});
    ui.ExpectMessage(kWrongPasswordMessage);
  }
  ui.ExpectMessage(kTooManyAttemptsMessage);
  EXPECT_FALSE(RunLoginLoop(ui, {}));
}

}  // namespace
