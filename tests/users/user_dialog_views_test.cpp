/*
 * Exercises the real Qt views of the login, user-edit and user-management dialogs. WhenShown
 * installs a callback that drives a dialog's widgets while it is shown. The Show*View call then
 * returns the result of the button that callback clicked. Field finds widgets by object name and
 * Button finds them by caption. The store-backed tests nest the real edit view inside a
 * ScriptedUiServices dialog expectation, so the management window and its edit dialog run against
 * a real table.
 */
#include "users/ui/user_dialog_views.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "tests/support/scripted_ui_services.h"
#include "tests/support/widget_driver.h"
#include "tests/users/user_store_fixture.h"
#include "users/password_hash.h"
#include "users/ui/login_dialog.h"
#include "users/ui/user_management_dialog.h"

namespace {

// Returns the first push button whose caption equals the UTF-8 text. If none matches it records a
// non-fatal failure and returns nullptr.
QPushButton* Button(QDialog& dialog, const char* text) {
  for (auto* b : dialog.findChildren<QPushButton*>())
    if (b->text() == QString::fromUtf8(text)) return b;
  ADD_FAILURE() << "no button " << text;
  return nullptr;
}

template <typename W>
W* Field(QDialog& dialog, const char* name) {
  auto* w = dialog.findChild<W*>(name);
  EXPECT_TRUE(w) << name;
  return w;
}

TEST(UserDialogViews, LoginShowsTheListUnsortedAndMasksThePassword) {
  TestApp();
  LoginDialog d;
  // The duplicate "zed" and the unsorted order must reach the combo box unchanged.
  for (const char* n : {"zed", "alpha", "zed"}) d.userList.push_back(std::make_unique<User>(User{0, n, {}, 1}));
  d.Populate();
  WhenShown([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("登录"));
    auto* users = Field<QComboBox>(dialog, kUserListField);
    auto* password = Field<QLineEdit>(dialog, kPasswordField);
    ASSERT_TRUE(users && password);
    EXPECT_FALSE(users->isEditable());
    ASSERT_EQ(users->count(), 3);
    EXPECT_EQ(users->itemText(0), "zed");
    EXPECT_EQ(users->itemText(1), "alpha");
    EXPECT_EQ(users->currentIndex(), 0);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(password->text().isEmpty());
    // Index 2 is the second "zed", so d.selected being 2 shows that the position is returned, not
    // the first match by name.
    users->setCurrentIndex(2);
    password->setText(QString::fromUtf8("密码'"));
    Button(dialog, "登录")->click();
  });
  EXPECT_EQ(ShowLoginView(d, nullptr), kDialogOk);
  EXPECT_EQ(d.selected, 2);
  EXPECT_EQ(d.password, "密码'");

  // The 退出 button ends the view with kDialogCancel.
  WhenShown([](QDialog& dialog) { Button(dialog, "退出")->click(); });
  EXPECT_EQ(ShowLoginView(d, nullptr), kDialogCancel);
}

TEST(UserDialogViews, EditStaysOpenWhileTheNameIsRefusedOrThePasswordsDiffer) {
  TestApp();
  ScriptedUiServices ui;
  UserEditDialog d;
  // "taken" is refused although the passwords also differ, so the name is checked before the
  // password pair.
  d.CheckNameAgainst({User{1, "taken", {}, kRightAdministrator}});
  d.Populate();
  WhenShown([&ui](QDialog& dialog) {
    Field<QLineEdit>(dialog, kUserNameField)->setText("taken");
    Field<QLineEdit>(dialog, kPasswordField)->setText("one");
    Field<QLineEdit>(dialog, kPasswordConfirmField)->setText("two");
    // Each message is expected before the click that triggers it; a refused OK leaves the dialog
    // visible for another try.
    ui.ExpectMessage(RefusalMessage(UserRefusal::NameTaken));
    Button(dialog, "确定")->click();
    EXPECT_TRUE(dialog.isVisible());
    Field<QLineEdit>(dialog, kUserNameField)->setText("new");
    ui.ExpectMessage(kPasswordMismatchMessage);
    Button(dialog, "确定")->click();
    EXPECT_TRUE(dialog.isVisible());
    Field<QLineEdit>(dialog, kPasswordConfirmField)->setText("one");
    Button(dialog, "确定")->click();
  });
  EXPECT_EQ(ShowUserEditView(d, ui, nullptr), kDialogOk);
  EXPECT_EQ(d.userName, "new");
  EXPECT_EQ(d.password, "one");
  EXPECT_TRUE(ui.Done());
}

// Right values map to combo entries with administrator at 0 and operator at 1. Unless an entry is
// picked, rightIndex is returned as it was given.
TEST(UserDialogViews, EditShowsTheRightAndReturnsOnlyAPickedOne) {
  TestApp();
  ScriptedUiServices ui;
  const struct {
    int shown;       // rightIndex given to the dialog
    int shownIndex;  // the list's entry then
    int pick;        // entry picked, -1 none
    int returned;    // rightIndex after OK
  } cases[] = {
      {kRightOperator, 1, -1, kRightOperator},
      {kRightAdministrator, 0, -1, kRightAdministrator},
      {kRightOperator, 1, 0, kRightAdministrator},
      {kRightAdministrator, 0, 1, kRightOperator},
      {5, -1, -1, 5},  // an unknown right of an older table: no entry, kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    UserEditDialog d;
    d.userName = "someone";
    d.rightIndex = c.shown;
    d.Populate();
    WhenShown([&](QDialog& dialog) {
      auto* rights = Field<QComboBox>(dialog, kRightField);
      ASSERT_TRUE(rights);
      EXPECT_TRUE(rights->isVisibleTo(&dialog));
      EXPECT_TRUE(rights->isEnabled());
      ASSERT_EQ(rights->count(), 2);
      EXPECT_EQ(rights->itemText(0), QString::fromUtf8("管理员"));
      EXPECT_EQ(rights->itemText(1), QString::fromUtf8("操作员"));
      EXPECT_EQ(rights->currentIndex(), c.shownIndex);
      if (c.pick >= 0) rights->setCurrentIndex(c.pick);
      Button(dialog, "确定")->click();
    });
    ASSERT_EQ(ShowUserEditView(d, ui, nullptr), kDialogOk);
    EXPECT_EQ(d.rightIndex, c.returned);
  }
  EXPECT_TRUE(ui.Done());
}

using UserDialogStoreTest = UserStoreTest;

// Through the windows: a new user is an operator unless 管理员 is picked, and
// an administrator resetting an operator's password leaves an operator.
TEST_P(UserDialogStoreTest, TheWindowsGiveARightOnlyWhenOneIsPicked) {
  TestApp();
  AddUser("boss", "b", kRightAdministrator);
  const std::int32_t op = AddUser("op", "o", kRightOperator);
  ScriptedUiServices ui;
  UserManagementDialog d(ui);
  d.Populate();
  // The edit dialog's widgets, filled once they show and confirmed.
  const auto edit = [&ui](const char* name, const char* password, int pick) {
    // Captures by copy because it runs only when the management view opens the edit dialog, after
    // edit has returned.
    ui.ExpectDialog("CAddNewUser", [=, &ui](ModalDialog& dialog) {
      WhenShown([=](QDialog& widgets) {
        if (name) Field<QLineEdit>(widgets, kUserNameField)->setText(QString::fromUtf8(name));
        Field<QLineEdit>(widgets, kPasswordField)->setText(password);
        Field<QLineEdit>(widgets, kPasswordConfirmField)->setText(password);
        if (pick >= 0) Field<QComboBox>(widgets, kRightField)->setCurrentIndex(pick);
        Button(widgets, "确定")->click();
      });
      return ShowUserEditView(static_cast<UserEditDialog&>(dialog), ui, nullptr);
    });
  };
  WhenShown([&](QDialog& dialog) {
    auto* list = Field<QTableWidget>(dialog, kUserListField);
    ASSERT_TRUE(list);
    list->selectRow(1);
    edit(nullptr, "reset", -1);
    ui.ExpectMessage(kUserChangedMessage);
    Button(dialog, "修改")->click();
    // Row 1 is op; after its password reset without a pick it still shows 操作员.
    EXPECT_EQ(list->item(1, 1)->text(), QString::fromUtf8("操作员"));

    edit("新人", "pw", -1);
    Button(dialog, "添加")->click();
    edit("副手", "pw", 0);
    Button(dialog, "添加")->click();
    ASSERT_EQ(list->rowCount(), 4);
    // The unpicked new user shows operator and the one with entry 0 picked shows administrator, in
    // add order at rows 2 and 3.
    EXPECT_EQ(list->item(2, 1)->text(), QString::fromUtf8("操作员"));
    EXPECT_EQ(list->item(3, 1)->text(), QString::fromUtf8("管理员"));
    Button(dialog, "关闭")->click();
  });
  ShowUserManagementView(d, nullptr);
  EXPECT_TRUE(ui.Done());
  // Checked after the window closes: the reset wrote a password matching "reset" but never raised
  // op's right.
  EXPECT_EQ(StoredRight(op), kRightOperator);
  EXPECT_TRUE(PasswordMatches("reset", StoredPassword(op)));
}

TEST_P(UserDialogStoreTest, ManagementButtonsWorkOnTheSelectedRow) {
  TestApp();
  AddUser("keep", "k", 0);
  AddUser("drop", "d", 1);
  ScriptedUiServices ui;
  UserManagementDialog d(ui);
  d.Populate();
  WhenShown([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("用户管理"));
    auto* list = Field<QTableWidget>(dialog, kUserListField);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(1, 1)->text(), QString::fromUtf8("操作员"));
    // With no row selected, 删除 shows only the selection message; the confirmation comes only after
    // a row is selected.
    ui.ExpectMessage(kSelectToDeleteMessage);
    Button(dialog, "删除")->click();
    list->selectRow(1);
    ui.ExpectMessage(DeleteQuestion("drop"), MessageAnswer::Yes);
    ui.ExpectMessage(DeletedMessage("drop"));
    Button(dialog, "删除")->click();
    EXPECT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, 0)->text(), "keep");
    Button(dialog, "关闭")->click();
  });
  ShowUserManagementView(d, nullptr);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(CountUsers(), 1);
}

TEST_P(UserDialogStoreTest, EntryPointsRunTheirDialogsThroughTheUiServices) {
  TestApp();
  AddUser("admin", *HashPassword("pw"), 0);
  {
    ScriptedUiServices ui;
    ui.ExpectDialog("CLoginDlg", [](ModalDialog& dialog) {
      static_cast<LoginDialog&>(dialog).password = "pw";
      return kDialogOk;
    });
    const auto user = RunLogin(ui);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, "admin");
  }
  {
    // No expectation is registered, so an operator's call must show no dialog at all.
    ScriptedUiServices ui;  // an operator gets no dialog at all
    RunUserManagement(ui, User{1, "op", {}, kRightOperator}, nullptr);
  }
  ScriptedUiServices ui;
  ui.ExpectDialog("CUserManagementDlg", [](ModalDialog& dialog) {
    // The list is already loaded when the management dialog is shown.
    EXPECT_EQ(static_cast<UserManagementDialog&>(dialog).Rows().size(), 1u);
    return kDialogCancel;
  });
  RunUserManagement(ui, User{1, "admin", {}, kRightAdministrator}, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Stores, UserDialogStoreTest, ::testing::Values(Store::SQLite, Store::PostgreSQL), StoreName);

}  // namespace
