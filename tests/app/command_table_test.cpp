/*
 * Checks the command table against the menu and tool bar resources. Every command id reachable
 * from the three menus and the two tool bars must have a row with non-empty menu, status and
 * tool-tip texts. A few rows must also hold known texts. The ids are gathered into a set, so a
 * command used in several places is checked only once.
 */
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <set>

#include "app/menu_resources.h"

namespace {
// Recurses into popups so that submenu commands are counted too; items of any other kind add
// nothing.
void CollectIds(const std::vector<MenuItem>& items, std::set<int>& ids) {
  for (const MenuItem& i : items) {
    if (i.kind == MenuItem::Kind::Command) ids.insert(i.id);
    if (i.kind == MenuItem::Kind::Popup) CollectIds(i.items, ids);
  }
}
}  // namespace

TEST(CommandTable, EveryMenuItemAndButtonHasItsTexts) {
  std::set<int> ids;
  for (int menu : {res::kMenuImage, res::kMenuCapture, res::kMenuMeasure}) CollectIds(MenuResource(menu), ids);
  for (int bar : {res::kToolBarMain, res::kToolBarMeasure})
    for (int id : ToolBarResource(bar))
      if (id != res::kToolBarSeparator) ids.insert(id);
  for (int id : ids) {
    const CommandInfo* c = FindCommand(id);
    ASSERT_NE(c, nullptr) << id;
    EXPECT_FALSE(c->menuText.empty()) << id;
    EXPECT_FALSE(c->statusText.empty()) << id;
    EXPECT_FALSE(c->toolTip.empty()) << id;
  }
  EXPECT_EQ(FindCommand(12345), nullptr);
}

TEST(CommandTable, KnownTexts) {
  EXPECT_EQ(FindCommand(32786)->statusText, "捕捉当前图片并建立文档");
  EXPECT_EQ(FindCommand(32786)->toolTip, "捕捉到文档");
  EXPECT_EQ(FindCommand(32908)->statusText, "打开捕捉窗口(使用默认摄像头)");
  EXPECT_EQ(FindCommand(57664)->menuText, "关于 Ocularis(&A)...");
  EXPECT_EQ(FindCommand(57600)->menuText, "新建(&N)\tCtrl+N");
}
