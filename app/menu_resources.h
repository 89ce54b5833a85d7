#pragma once
// The menus and tool bars of the main window as data: which command sits
// where, with which text. Texts of the commands themselves (status text, tool
// tip) come from the command table.
// Qt-free; constant data.

#include <span>
#include <string_view>
#include <vector>

struct MenuItem {
  enum class Kind { Command, Separator, Popup };
  Kind kind = Kind::Command;
  int id = 0;  // Command only
  std::string_view text;
  std::vector<MenuItem> items;  // Popup only
};

namespace res {
constexpr int kMenuImage = 101;
constexpr int kMenuCapture = 129;  // also the main window's own menu
constexpr int kMenuMeasure = 148;
constexpr int kToolBarMain = 128;
constexpr int kToolBarMeasure = 144;
constexpr int kToolBarSeparator = 0;
}  // namespace res

// The top-level popups of menu 101, 129 or 148; empty for any other number.
const std::vector<MenuItem>& MenuResource(int id);
// The buttons of tool bar 128 or 144, separators as kToolBarSeparator; empty otherwise.
std::span<const int> ToolBarResource(int id);
// Button size in pixels of a tool bar resource (square).
int ToolBarButtonSize(int id);
