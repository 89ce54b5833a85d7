// vx35set: the dialog, or with options the same export for scripts (which
// needs no display).
#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "capture/v4l2_node.h"
#include "platform/ui/qt_ui_services.h"
#include "platform/ui/translations.h"
#include "tools/vx35set/camera_settings_export.h"
#include "tools/vx35set/command_line.h"
#include "tools/vx35set/ui/vx35set_dialog.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(args, &line, &error)) {
    std::cerr << "vx35set: " << error << "\nTry 'vx35set --help'.\n";
    return kExitUsage;
  }
  if (line.mode != CommandLine::Mode::kDialog)
    return RunCommandLine(line, SystemV4l2Nodes(), VX35SET_VERSION, std::cout, std::cerr);

  QApplication app(argc, argv);
  // The dialog speaks the locale's language (English for en, Chinese for zh
  // and where none is set).
  if (const std::string problem =
          InstallTranslations("vx35set", ChooseUiLanguage({}, {}, SystemUiLanguages()), TranslationFolders("vx35set"));
      !problem.empty())
    std::cerr << "vx35set: " << problem << '\n';
  QtUiServices ui(nullptr, QStringLiteral("VX35Set"));  // its boxes carry the tool's name, as its About box
  Vx35setDialog dialog(ui, SystemV4l2Nodes(), kVx35SettingsFile, VX35SET_VERSION);
  ui.SetParent(&dialog);
  dialog.RunModal();
  return kExitOk;
}
