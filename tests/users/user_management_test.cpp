/*
 * Tests UserManagementDialog without widgets, by scripting its nested "CAddNewUser" edit dialogs
 * and messages through ScriptedUiServices. Populate loads rows from the store into Rows() and
 * userArray. AddEntry, EditEntry and DeleteEntry act on selected, open the edit dialog or ask a
 * question through the ui, and write only after OK or Yes. Inside the dialog, TryAccept applies
 * the name, password-pair and administrator rules against the loaded list. The write checks the
 * table again, so a change made elsewhere while the dialog was open is still refused. Between
 * steps the tests call Populate again or change the table directly to produce stale lists.
 */
#include "users/user_management.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/scripted_ui_services.h"
#include "tests/users/user_store_fixture.h"
#include "users/password_hash.h"

namespace {

using ManagementTest = UserStoreTest;

// Either the right text or the name of each row, in displayed order.
std::vector<std::string> Column(const UserManagementDialog& d, bool right) {
  std::vector<std::string> out;
  for (const auto& r : d.Rows()) out.push_back(right ? r.right : r.name);
  return out;
}

// An edit dialog answered with the given fields.
std::function<int(ModalDialog&)> Edit(std::string name, std::string password, std::string confirm,
                                      ScriptedUiServices* ui = nullptr, int result = kDialogOk) {
  // With a ui the answer first runs TryAccept and expects it to accept, as an OK click would.
  // Without one the fields are set unvalidated, which the tests use only with a cancel result or
  // to skip the in-dialog check.
  return [=](ModalDialog& dialog) {
    auto& d = static_cast<UserEditDialog&>(dialog);
    d.userName = name;
    d.password = password;
    d.passwordConfirm = confirm;
    if (ui) {
      EXPECT_TRUE(d.TryAccept(*ui));
    }
    return result;
  };
}

TEST_P(ManagementTest, ListShowsNamesAndRightsInTableOrder) {
  AddUser("admin", "a", 0);
  AddUser("op", "b", 1);
  AddUser("odd", "c", 5);
  ScriptedUiServices ui;
  UserManagementDialog d(ui);
  d.Populate();
  EXPECT_EQ(Column(d, false), (std::vector<std::string>{"admin", "op", "odd"}));
  // Right 5 shows empty text while userArray keeps the raw value 5.
  EXPECT_EQ(Column(d, true), (std::vector<std::string>{"管理员", "操作员", ""}));
  ASSERT_EQ(d.userArray.size(), 3u);
  EXPECT_EQ(d.userArray[2]->right, 5);
  for (const User* u : d.userArray) EXPECT_TRUE(u->password.empty()) << "a stored password reached the list";
  // No row is selected right after Populate.
  EXPECT_EQ(d.selected, -1);
}

TEST_P(ManagementTest, AddStoresAHashedUserOnlyOnceThePasswordsMatch) {
  AddUser("first", "x", 1);
  ScriptedUiServices ui;
  UserManagementDialog d(ui);
  d.Populate();
  // The new user's dialog starts empty with right kRightOperator.
  ui.ExpectDialog("CAddNewUser", [&](ModalDialog& dialog) {
    auto& e = static_cast<UserEditDialog&>(dialog);
    EXPECT_TRUE(e.userName.empty());
    EXPECT_TRUE(e.password.empty());
    EXPECT_EQ(e.rightIndex, kRightOperator) << "a new user is an operator unless picked otherwise";
    e.rightIndex = kRightAdministrator;
    e.userName = "新用户";
    e.password = "abc";
    e.passwordConfirm = "abC";
    ui.ExpectMessage(kPasswordMismatchMessage);
    EXPECT_FALSE(e.TryAccept(ui));
    // Checked inside the dialog, so a refused TryAccept must not have written anything yet.
    EXPECT_EQ(CountUsers(), 1) << "written before the passwords matched";
    e.passwordConfirm = "abc";
    EXPECT_TRUE(e.TryAccept(ui));
    return kDialogOk;
  });
  d.AddEntry();
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(Column(d, false), (std::vector<std::string>{"first", "新用户"}));
  EXPECT_EQ(Column(d, true), (std::vector<std::string>{"操作员", "管理员"}));
  // The new row is last, so userArray[1] gives the id to read back; the stored text must be a hash
  // of "abc".
  const std::string stored = StoredPassword(d.userArray[1]->userId);
  EXPECT_TRUE(IsPasswordHash(stored)) << "plain password written";
  EXPECT_TRUE(PasswordMatches("abc", stored));

  // Cancel writes nothing even though the passwords match.
  ui.ExpectDialog("CAddNewUser", Edit("cancelled", "p", "p", nullptr, kDialogCancel));
  d.AddEntry();
  EXPECT_EQ(CountUsers(), 2);
  ui.ExpectDialog("CAddNewUser", Edit("operator", "p", "p", &ui));
  d.AddEntry();
  EXPECT_EQ(Column(d, true), (std::vector<std::string>{"操作员", "管理员", "操作员"}));
}

// The right shows as stored and is written only when another is picked: a
// password reset never makes an operator an administrator; the last
// administrator stays one, also when another was demoted meanwhile.
TEST_P(ManagementTest, EditKeepsTheRightUnlessAnotherIsPicked) {
  const std::int32_t boss = AddUser("boss", "b", kRightAdministrator);
  const std::int32_t op = AddUser("op", "o", kRightOperator);
  const std::int32_t odd = AddUser("odd", "x", 5);
  const std::int32_t deputy = AddUser("deputy", "d", kRightAdministrator);
  ScriptedUiServices ui;
  UserManagementDialog d(ui);
  d.Populate();
  // The cases run in order on the same rows. The third case makes op an administrator, so the
  // fourth shows administrator and demotes op back. After all four, boss is again the only
  // original administrator apart from deputy.
  const struct {
    int row;
    std::int32_t shown;
    std::optional<std::int32_t> picked;
    std::int32_t id, stored;
  } cases[] = {
      {1, kRightOperator, std::nullopt, op, kRightOperator},  // only the password changed
      {2, 5, std::nullopt, odd, 5},                           // an unknown right stays
      {1, kRightOperator, kRightAdministrator, op, kRightAdministrator},
      {1, kRightAdministrator, kRightOperator, op, kRightOperator},
  };
  for (const auto& c : cases) {
    d.selected = c.row;
    ui.ExpectDialog("CAddNewUser", [&](ModalDialog& dialog) {
      auto& e = static_cast<UserEditDialog&>(dialog);
      EXPECT_EQ(e.rightIndex, c.shown);
      if (c.picked) e.rightIndex = *c.picked;
      e.password = e.passwordConfirm = "reset";
      EXPECT_TRUE(e.TryAccept(ui));
      return kDialogOk;
    });
    ui.ExpectMessage(kUserChangedMessage);
    d.EditEntry();
    EXPECT_EQ(StoredRight(c.id), c.stored) << c.row;
    EXPECT_TRUE(PasswordMatches("reset", StoredPassword(c.id)));
  }

  // The last administrator: refused in the dialog, which stays open...
  RemoveUser(deputy);
  d.Populate();
  d.selected = 0;
  ui.ExpectDialog("CAddNewUser", [&](ModalDialog& dialog) {
    auto& e = static_cast<UserEditDialog&>(dialog);
    e.rightIndex = kRightOperator;
    ui.ExpectMessage(RefusalMessage(UserRefusal::LastAdministratorDemoted));
    EXPECT_FALSE(e.TryAccept(ui));
    return kDialogCancel;
  });
  d.EditEntry();
  // ...and on the table, when the other administrator lost the right while it was open.
  const std::int32_t second = AddUser("second", "s", kRightAdministrator);
  d.Populate();
  d.selected = 0;
  ui.ExpectDialog("CAddNewUser", [&](ModalDialog& dialog) {
    auto& e = static_cast<UserEditDialog&>(dialog);
    e.rightIndex = kRightOperator;
    EXPECT_TRUE(e.TryAccept(ui));
    // TryAccept passed because the list showed two administrators; demoting second in the table
    // before OK makes the write-time check refuse.
    Exec("UPDATE " + std::string(kUserTable) + " SET \"Right\" = 1 WHERE \"User_ID\" = " + std::to_string(second));
    return kDialogOk;
  });
  ui.ExpectMessage(RefusalMessage(UserRefusal::LastAdministratorDemoted));
  d.EditEntry();
  EXPECT_EQ(StoredRight(boss), kRightAdministrator);
  EXPECT_TRUE(ui.Done());
}

// A password the dialog hands back untouched keeps the stored text exactly, even when that text is
// plain and not a hash, while a new password is hashed.
TEST_P(ManagementTest, EditKeepsAnUntouchedPasswordByteForByteAndHashesANewOne) {
  const std::int32_t legacy = AddUser("legacy", "Plain Old", 1);
  const std::int32_t other = AddUser("other", "o", 1);
  ScriptedUiServices ui;
  UserManagementDialog d(ui);
  d.Populate();

  d.selected = 0;
  ui.ExpectDialog("CAddNewUser", [&](ModalDialog& dialog) {
    auto& e = static_cast<UserEditDialog&>(dialog);
    EXPECT_EQ(e.userName, "legacy");
    // The dialog only guarantees that both fields are equal; leaving them unchanged keeps "Plain
    // Old" stored.
    EXPECT_EQ(e.password, e.passwordConfirm);
    e.userName = "renamed";
    return kDialogOk;
  });
  ui.ExpectMessage(kUserChangedMessage);
  d.EditEntry();
  EXPECT_EQ(StoredPassword(legacy), "Plain Old");
  EXPECT_EQ(StoredRight(legacy), kRightOperator);
  EXPECT_EQ(Column(d, false), (std::vector<std::string>{"renamed", "other"}));
  EXPECT_EQ(Column(d, true), (std::vector<std::string>{"操作员", "操作员"}));

  d.selected = 1;
  ui.ExpectDialog("CAddNewUser", Edit("other", "new secret", "new secret", &ui));
  ui.ExpectMessage(kUserChangedMessage);
  d.EditEntry();
  const std::string stored = StoredPassword(other);
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_TRUE(PasswordMatches("new secret", stored));

  // Cancel writes nothing.
  d.selected = 1;
  ui.ExpectDialog("CAddNewUser", Edit("x", "y", "y", nullptr, kDialogCancel));
  d.EditEntry();
  EXPECT_EQ(StoredPassword(other), stored);
}

TEST_P(ManagementTest, EditOrDeleteOfAUserRemovedElsewhereNamesIt) {
  const std::int32_t gone = AddUser("ghost", "g", 1);
  AddUser("a", "a", 1);
  AddUser("b", "b", 1);
  ScriptedUiServices ui;
  UserManagementDialog d(ui);
  d.Populate();
  // ghost is removed after Populate, so row 0 is stale.
  RemoveUser(gone);

  d.selected = 0;
  // No dialog is expected: editing a missing user is refused before the edit dialog opens.
  ui.ExpectMessage(NotFoundForEditMessage("ghost"));
  d.EditEntry();
  EXPECT_EQ(ui.Messages().back(), "用户:ghost不存在,该用户不能被编辑!");

  d.selected = 0;
  // Delete still asks first, then reports the user as missing.
  ui.ExpectMessage(DeleteQuestion("ghost"), MessageAnswer::Yes);
  ui.ExpectMessage("用户:ghost不存在,该用户不能被删除!");
  d.DeleteEntry();

  // Removed while the edit dialog is open.
  d.Populate();
  const std::int32_t a = d.userArray[0]->userId;
  d.selected = 0;
  // The row exists when the dialog opens but is removed before OK; the write reports it missing
  // and the list is reloaded to show only b.
  ui.ExpectDialog("CAddNewUser", [&](ModalDialog&) {
    RemoveUser(a);
    return kDialogOk;
  });
  ui.ExpectMessage(NotFoundForEditMessage("a"));
  d.EditEntry();
  EXPECT_EQ(Column(d, false), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(ui.Done());
}

TEST_P(ManagementTest, DeleteAsksAndRefusesTheLastUser) {
  AddUser("keep", "k", 0);
  const std::int32_t victim = AddUser("victim", "v", 1);
  ScriptedUiServices ui;
  UserManagementDialog d(ui);
  d.Populate();

  // Nothing is selected yet (-1), so delete and edit each show only their selection message.
  ui.ExpectMessage(kSelectToDeleteMessage);
  d.DeleteEntry();
  ui.ExpectMessage(kSelectToEditMessage);
  d.EditEntry();

  d.selected = 1;
  // A No answer ends the delete with no write.
  ui.ExpectMessage("是否要删除用户:victim?", MessageAnswer::No);
  d.DeleteEntry();
  EXPECT_EQ(CountUsers(), 2);

  ui.ExpectMessage("是否要删除用户:victim?", MessageAnswer::Yes);
  ui.ExpectMessage("用户:victim已被成功删除!");
  d.DeleteEntry();
  EXPECT_EQ(CountUsers(), 1);
  EXPECT_EQ(Column(d, false), (std::vector<std::string>{"keep"}));
  (void)victim;

  // One row left: refused whatever is selected.
  for (int selected : {-1, 0}) {
    d.selected = selected;
    ui.ExpectMessage(kLastUserMessage);
    d.DeleteEntry();
  }
  EXPECT_EQ(CountUsers(), 1);
  EXPECT_TRUE(ui.Done());
}

TEST_P(ManagementTest, TheEditDialogKeepsToTheNameRules) {
  AddUser("first", "f", 0);
  // Dropping the index lets the table hold "twin" twice, as an older table might.
  DropNameIndex();  // an older table may hold a name twice
  const std::int32_t twin = AddUser("twin", "t", 1);
  AddUser("twin", "t", 1);
  ScriptedUiServices ui;
  UserManagementDialog d(ui);
  d.Populate();

  ui.ExpectDialog("CAddNewUser", [&](ModalDialog& dialog) {
    auto& e = static_cast<UserEditDialog&>(dialog);
    // Refused in this order: empty, containing a control character, 256 bytes long, or already
    // taken.
    const std::pair<std::string, UserRefusal> refused[] = {
        {"", UserRefusal::NameEmpty},
        {"two\nlines", UserRefusal::NameHasControl},
        {std::string(256, 'x'), UserRefusal::NameTooLong},
        {"first", UserRefusal::NameTaken},
    };
    e.password = e.passwordConfirm = "pw";
    for (const auto& [name, refusal] : refused) {
      e.userName = name;
      ui.ExpectMessage(RefusalMessage(refusal));
      EXPECT_FALSE(e.TryAccept(ui)) << name;
    }
    e.userName = "第二";
    EXPECT_TRUE(e.TryAccept(ui));
    return kDialogOk;
  });
  d.AddEntry();
  EXPECT_EQ(Column(d, false), (std::vector<std::string>{"first", "twin", "twin", "第二"}));

  // A name left as it was is not checked again; taking another's is refused.
  d.selected = 1;
  // Keeping the name "twin" is accepted although another row holds it, because an unchanged name
  // is not checked again.
  ui.ExpectDialog("CAddNewUser", Edit("twin", "new", "new", &ui));
  ui.ExpectMessage(kUserChangedMessage);
  d.EditEntry();
  EXPECT_TRUE(PasswordMatches("new", StoredPassword(twin)));
  d.selected = 1;
  ui.ExpectDialog("CAddNewUser", [&](ModalDialog& dialog) {
    auto& e = static_cast<UserEditDialog&>(dialog);
    e.userName = "第二";
    ui.ExpectMessage("该用户名已经存在,请使用其他用户名!");
    EXPECT_FALSE(e.TryAccept(ui));
    return kDialogCancel;
  });
  d.EditEntry();
  EXPECT_EQ(Column(d, false), (std::vector<std::string>{"first", "twin", "twin", "第二"}));
  EXPECT_TRUE(ui.Done());
}

// The name is free when TryAccept runs but is added elsewhere before OK; AddEntry refuses, and the
// reloaded list holds the one "late" from the other station.
TEST_P(ManagementTest, ANameTakenWhileTheDialogIsOpenIsRefused) {
  AddUser("admin", "a", 0);
  ScriptedUiServices ui;
  UserManagementDialog d(ui);
  d.Populate();
  ui.ExpectDialog("CAddNewUser", [&](ModalDialog& dialog) {
    auto& e = static_cast<UserEditDialog&>(dialog);
    e.userName = "late";
    e.password = e.passwordConfirm = "pw";
    EXPECT_TRUE(e.TryAccept(ui));
    AddUser("late", "elsewhere", 1);
    return kDialogOk;
  });
  ui.ExpectMessage(RefusalMessage(UserRefusal::NameTaken));
  d.AddEntry();
  EXPECT_EQ(Column(d, false), (std::vector<std::string>{"admin", "late"}));
  EXPECT_TRUE(ui.Done());
}

TEST_P(ManagementTest, TheLastAdministratorIsNeverDeleted) {
  AddUser("admin", "a", 0);
  AddUser("second", "s", 0);
  AddUser("op", "o", 1);
  ScriptedUiServices ui;
  UserManagementDialog d(ui);
  d.Populate();

  // One of two administrators may go, and an operator.
  d.selected = 1;
  ui.ExpectMessage(DeleteQuestion("second"), MessageAnswer::Yes);
  ui.ExpectMessage(DeletedMessage("second"));
  d.DeleteEntry();
  d.selected = 1;
  ui.ExpectMessage(DeleteQuestion("op"), MessageAnswer::Yes);
  ui.ExpectMessage(DeletedMessage("op"));
  d.DeleteEntry();
  AddUser("op", "o", 1);
  d.Populate();

  // The last one is refused before the question.
  d.selected = 0;
  // Only one administrator left: refused before the question is asked.
  ui.ExpectMessage("最后一位管理员不能被删除!");
  d.DeleteEntry();
  EXPECT_EQ(CountUsers(), 2);

  // Also when the list still shows another administrator that is gone.
  const std::int32_t gone = AddUser("gone", "g", 0);
  d.Populate();
  // The reloaded list shows gone as a second administrator, so the question is asked; the
  // write-time check on the table refuses.
  RemoveUser(gone);
  d.selected = 0;
  ui.ExpectMessage(DeleteQuestion("admin"), MessageAnswer::Yes);
  ui.ExpectMessage(RefusalMessage(UserRefusal::LastAdministratorDeleted));
  d.DeleteEntry();
  EXPECT_EQ(CountUsers(), 2);
  EXPECT_TRUE(ui.Done());
}

// The right the login gave is checked again at each change: an
// administrator demoted or deleted at another station meanwhile changes
// nothing any more.
TEST_P(ManagementTest, ChangesAreRefusedOnceTheActingUserIsNoLongerAnAdministrator) {
  const std::int32_t me = AddUser("me", "m", kRightAdministrator);
  AddUser("other", "o", kRightAdministrator);
  const std::int32_t op = AddUser("op", "p", kRightOperator);
  ScriptedUiServices ui;
  UserManagementDialog d(ui);
  // The id of the logged-in administrator, which every change rechecks; it is demoted in the table
  // right after Populate.
  d.actingAdministrator = me;
  d.Populate();
  Exec("UPDATE " + std::string(kUserTable) + " SET \"Right\" = 1 WHERE \"User_ID\" = " + std::to_string(me));

  const std::string refused = RefusalMessage(UserRefusal::ActorNotAdministrator);
  // Add, delete and edit each reach their write and are refused there with ActorNotAdministrator,
  // leaving three rows and op still an operator.
  ui.ExpectDialog("CAddNewUser", Edit("new", "p", "p", &ui));
  ui.ExpectMessage(refused);
  d.AddEntry();
  d.selected = 2;
  ui.ExpectMessage(DeleteQuestion("op"), MessageAnswer::Yes);
  ui.ExpectMessage(refused);
  d.DeleteEntry();
  d.selected = 2;
  ui.ExpectDialog("CAddNewUser", [&](ModalDialog& dialog) {
    // Sets the right without TryAccept, so the refusal can only come from the write.
    static_cast<UserEditDialog&>(dialog).rightIndex = kRightAdministrator;
    return kDialogOk;
  });
  ui.ExpectMessage(refused);
  d.EditEntry();
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(CountUsers(), 3);
  EXPECT_EQ(StoredRight(op), kRightOperator);
}

// The name goes into one sentence as it is: the Chinese is the same bytes as
// ever, and a name that looks like a placeholder is not filled in.
TEST(UserMessages, TheNameGoesIntoTheSentenceAsItIs) {
  // Each message function is called with the name and compared byte for byte. A "%1" in a name
  // stays literal text.
  const struct {
    std::string (*message)(const std::string&);
    const char* name;
    const char* expected;
  } cases[] = {
      {DeleteQuestion, "op", "是否要删除用户:op?"},
      {DeletedMessage, "op", "用户:op已被成功删除!"},
      {NotFoundForDeleteMessage, "op", "用户:op不存在,该用户不能被删除!"},
      {NotFoundForEditMessage, "op", "用户:op不存在,该用户不能被编辑!"},
      {DeleteQuestion, "%1%2", "是否要删除用户:%1%2?"},
      {DeletedMessage, "用户%1", "用户:用户%1已被成功删除!"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.message(c.name), c.expected) << c.name;
}

// Each ManagementTest runs once against SQLite and once against PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Stores, ManagementTest, ::testing::Values(Store::SQLite, Store::PostgreSQL), StoreName);

}  // namespace
