// ocularis: the main program.
#include <gst/gst.h>

#include <QApplication>
#include <cstdlib>

#include "app/ui/main_frame.h"
#include "app/ui/ocularis_app.h"
#include "platform/ui/qt_ui_services.h"
#include "users/data_source.h"
#include "users/ui/login_dialog.h"
#include "users/ui/user_management_dialog.h"

namespace {
// Follows the XDG rule: XDG_CONFIG_HOME when set and non-empty, else HOME plus .config, else an
// empty path; e.g. HOME=/home/a gives /home/a/.config.
std::filesystem::path ConfigFolder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config";
  return {};
}

// Binds each replaceable start-up step to its real implementation.
StartupServices RealServices() {
  StartupServices s;
  // No argument vector is passed, so the media framework parses no options from the command line.
  s.initMediaFramework = [] { return gst_init_check(nullptr, nullptr, nullptr) == TRUE; };
  s.registerDataSource = [](const std::string& directory) { return RegisterDataSource(directory); };
  s.runLogin = [](UiServices& ui) { return RunLogin(ui); };
  s.runUserManagement = [](UiServices& ui, const UserSS& user, QWidget* parent) {
    RunUserManagement(ui, user, parent);
  };
  s.configFolder = ConfigFolder();
  return s;
}
}  // namespace

// The QApplication must exist before any widget. The dialog service gets the main frame as parent
// only after start-up has succeeded, and recent files are written once the event loop returns.
int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ocularis"));
  QtUiServices ui;
  COcularisApp app(ui, RealServices());

  std::vector<std::string> args;
  // mid(1) drops the program name.
  for (const QString& a : QApplication::arguments().mid(1)) args.push_back(a.toStdString());
  const auto started = app.StartUp(args, Qt::WindowMaximized);
  if (!started.run) return started.exitCode;
  ui.SetParent(app.MainFrame());
  const int code = QApplication::exec();
  app.SaveRecentFiles();
  return code;
}
