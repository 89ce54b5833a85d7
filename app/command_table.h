#pragma once
// The one table of command numbers: for each, the text of its menu item (as
// most menus show it; a menu may spell it differently), the status bar text
// shown while the pointer is on it and the tool tip of its button.
// Qt-free; constant data, safe from any thread.

#include <cstdint>
#include <span>
#include <string_view>

struct CommandInfo {
  int id;
  std::string_view menuText;
  std::string_view statusText;
  std::string_view toolTip;
};

// Well-known framework command numbers.
namespace cmd {
constexpr int kFileNew = 57600;
constexpr int kFileOpen = 57601;
constexpr int kFileClose = 57602;
constexpr int kFileSaveAs = 57604;
constexpr int kEditUndo = 57643;
constexpr int kEditRedo = 57644;
constexpr int kWindowArrange = 57649;
constexpr int kWindowCascade = 57650;
constexpr int kWindowTile = 57651;
constexpr int kAppAbout = 57664;
constexpr int kAppExit = 57665;
constexpr int kViewToolBar = 59392;
constexpr int kViewStatusBar = 59393;
constexpr int kOpenCapture = 32800;
constexpr int kOpenCaptureDefault = 32908;
constexpr int kOpenPictureMeasure = 32933;
constexpr int kUserManagement = 32783;
}  // namespace cmd

// Every command of the program, ordered by number.
std::span<const CommandInfo> AllCommands();
// The entry of a number, or nullptr.
const CommandInfo* FindCommand(int id);
