#pragma once
// The command line of ocularis: --help, --version and the one file to open
// after the login. Qt's own options (-platform, -style, ...) are taken out
// by QApplication before the rest is read here; --help and --version are
// answered before Qt starts, so they need no display.

#include <string>
#include <vector>

struct OcularisCommandLine {
  enum class Action { kRun, kHelp, kVersion, kBadArguments };
  Action action = Action::kRun;
  std::string file;      // empty: start without a window
  std::string language;  // --lang: "en" or "zh_CN"; empty: the setting or the locale decides
  std::string error;     // with kBadArguments: one line naming the argument
};

// args: the arguments after the program name. --help and --version win over
// anything else before "--"; after "--" every argument is a file name.
OcularisCommandLine ParseOcularisCommandLine(const std::vector<std::string>& args);

// The texts of --help and --version (what the manual ocularis(1) says).
std::string OcularisHelpText();
std::string OcularisVersionText();
