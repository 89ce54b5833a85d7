// ocularis: the main program.
#include <gst/gst.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_settings.h"
#include "app/application.h"
#include "app/command_line.h"
#include "imaging/cpu_target.h"
#include "platform/ui/qt_ui_services.h"
#include "platform/ui/translations.h"
#include "platform/ui_language.h"
#include "shell/ui/main_window.h"
#include "users/data_source.h"
#include "users/ui/login_dialog.h"
#include "users/ui/user_management_dialog.h"

namespace {
std::filesystem::path ConfigFolder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config";
  return {};
}

// The user guide: beside the program in the build tree, else under the
// installation's data folder (found from the program's own place first, so
// that a relocated installation finds its own).
std::filesystem::path UserGuide() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const auto& candidate : {program.parent_path() / "user-guide.html",
                                  program.parent_path().parent_path() / "share" / "ocularis" / "user-guide.html"})
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return OCULARIS_USER_GUIDE;
}

StartupServices RealServices() {
  StartupServices s;
  s.initMediaFramework = [] { return gst_init_check(nullptr, nullptr, nullptr) == TRUE; };
  s.registerDataSource = [](const std::string& directory) { return RegisterDataSource(directory); };
  s.runLogin = [](UiServices& ui) { return RunLogin(ui); };
  s.runUserManagement = [](UiServices& ui, const User& user, QWidget* parent) { RunUserManagement(ui, user, parent); };
  s.configFolder = ConfigFolder();
  s.userGuide = UserGuide();
  return s;
}

// --help / --version: the text on standard output; a failed write is an error.
int PrintAndExit(const std::string& text) {
  const bool written = std::fputs(text.c_str(), stdout) >= 0;
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  // Before Qt starts: these need no display. Anything else is read again
  // once QApplication has taken out its own options.
  const auto early = ParseOcularisCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (early.action == OcularisCommandLine::Action::kHelp) return PrintAndExit(OcularisHelpText());
  if (early.action == OcularisCommandLine::Action::kVersion) return PrintAndExit(OcularisVersionText());

  if (const std::string held = ApplyCpuTargetFromEnvironment(); !held.empty())
    std::fprintf(stderr, "ocularis: %s\n", held.c_str());

  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ocularis"));
  QApplication::setApplicationVersion(QStringLiteral(OCULARIS_VERSION));
  // The desktop entry's name: the window session matches windows to it.
  QGuiApplication::setDesktopFileName(QStringLiteral("ocularis"));

  // The bytes as given, with Qt's own options taken out: a file name need not
  // be UTF-8, and a QString would lose what is not.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const auto line = ParseOcularisCommandLine(args); line.action == OcularisCommandLine::Action::kBadArguments) {
    std::fprintf(stderr, "ocularis: %s\nTry 'ocularis --help'.\n", line.error.c_str());
    return 2;
  }
  // The windows' language, before the first window: the command line, the
  // setting in the start-up directory's settings file, the locale.
  {
    const std::string setting = ReadUiLanguageSetting(kSettingsFileName);
    const UiLanguage language = ChooseUiLanguage(early.language, setting, SystemUiLanguages());
    if (const std::string problem = InstallTranslations("ocularis", language, TranslationFolders("ocularis"));
        !problem.empty())
      std::fprintf(stderr, "ocularis: %s\n", problem.c_str());
  }
  QtUiServices ui;
  Application app(ui, RealServices());
  const auto started = app.StartUp(args, Qt::WindowMaximized);
  if (!started.run) return started.exitCode;
  ui.SetParent(app.Window());
  const int code = QApplication::exec();
  app.SaveRecentFiles();
  return code;
}
