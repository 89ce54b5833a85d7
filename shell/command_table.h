#pragma once
// The one table of commands, command_table.def: for each command its number
// and name, the text of its menu item (as most menus spell it; a menu may
// spell it its own way), the status bar text shown while the pointer is on
// it, the tool tip of its button, its keyboard shortcuts and whether its item
// can carry a tick. The names below are generated from the same rows, so a
// number in code always has its row.
// The texts are the program's own (Chinese), marked with the context
// kCommandTextContext; the windows show them translated, the same context
// serving the menus' own spellings and titles (menu_layout.h).
// Qt-free; constant data, safe from any thread.

#include <span>
#include <string_view>

#include "platform/ui_text.h"

inline constexpr const char* kCommandTextContext = "Command";

enum class CommandId : int {
#define COMMAND(name, number, ...) name = number,
#include "shell/command_table.def"
#undef COMMAND
};

struct CommandInfo {
  CommandId id;
  std::string_view menuText;
  std::string_view statusText;
  std::string_view toolTip;
  std::string_view shortcuts;  // Qt's portable key text, "; " between two; empty: none
  bool checkable;              // its menu item and button show a tick while the command is checked
};

// Every command of the program, ordered by number.
std::span<const CommandInfo> AllCommands();
// The row of a command; nullptr for a number that is not in the table.
const CommandInfo* FindCommand(CommandId id);
