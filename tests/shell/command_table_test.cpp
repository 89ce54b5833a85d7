/*
 * Checks that every command reachable from the three menus and two toolbars has a menu text, a
 * status text and a tooltip in the command table, and that an unknown id finds nothing.
 */
#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <set>

#include "shell/menu_layout.h"

namespace {
// Gathers command ids depth-first, descending into popups; items of any other kind add nothing.
void CollectIds(const std::vector<MenuItem>& items, std::set<CommandId>& ids) {
  for (const MenuItem& i : items) {
    if (i.kind == MenuItem::Kind::Command) ids.insert(i.id);
    if (i.kind == MenuItem::Kind::Popup) CollectIds(i.items, ids);
  }
}
}  // namespace

TEST(CommandTable, EveryMenuItemAndButtonHasItsTexts) {
  std::set<CommandId> ids;
  for (MenuId menu : {MenuId::Image, MenuId::Capture, MenuId::Measurement}) CollectIds(MenuBar(menu), ids);
  for (ToolBarId bar : {ToolBarId::Main, ToolBarId::Measurement})
    for (const auto& button : ToolBarButtons(bar))
      if (button) ids.insert(*button);
  for (CommandId id : ids) {
    const CommandInfo* c = FindCommand(id);
    ASSERT_NE(c, nullptr) << static_cast<int>(id);
    EXPECT_FALSE(c->menuText.empty()) << static_cast<int>(id);
    EXPECT_FALSE(c->statusText.empty()) << static_cast<int>(id);
    EXPECT_FALSE(c->toolTip.empty()) << static_cast<int>(id);
  }
  EXPECT_EQ(FindCommand(CommandId{12345}), nullptr);
}
