#pragma once
// The menu bars and tool bars of the main window as data: which command sits
// where. A menu item shows its command's menu text from the command table
// unless this menu spells it its own way; status texts and tool tips always
// come from the table. Titles and own spellings are marked as the table's
// texts are (context "Command") and shown translated.
// Qt-free; constant data.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "shell/command_table.h"

struct MenuItem {
  enum class Kind { Command, Separator, Popup };
  Kind kind = Kind::Command;
  CommandId id{};               // Command only
  std::string_view text;        // the item's text in this menu, or the popup's title
  std::vector<MenuItem> items;  // Popup only
};

// A menu bar is shown while a window of its kind is active.
enum class MenuId : int {
  Image = 101,
  Capture = 129,  // also while no document window is open
  Measurement = 148,
};
enum class ToolBarId : int { Main = 128, Measurement = 144 };

// The top-level popups of a menu bar.
const std::vector<MenuItem>& MenuBar(MenuId id);
// The buttons of a tool bar, in order; nothing stands for a separator.
std::span<const std::optional<CommandId>> ToolBarButtons(ToolBarId id);
// The pop-up menu of a number the measurements show (137 to 140); nullptr
// for any other number.
const MenuItem* ContextMenu(int number);
// Button size in pixels (square).
int ToolBarButtonSize(ToolBarId id);
