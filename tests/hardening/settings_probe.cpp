// Reads the settings groups of the program's start-up from Ocularis.ini in
// the folder given, as the application object does, and prints a summary.
#include <cstdio>

#include "app/app_settings.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: settings_probe STARTUP_FOLDER\n");
    return 2;
  }
  const SettingsFile ini(argv[1]);
  AppSettings settings;
  ini.ReadScales(settings);
  ini.ReadDrawingDefaults(settings);
  ini.ReadCaptureSettings(settings);
  std::printf("%zu scales, pen width %d, capture prefix %s\n", settings.scale.list.size(),
              static_cast<int>(settings.drawing.penWidth), settings.autoCap.prefix.c_str());
  return 0;
}
