// Reads the settings groups of the program's start-up from Ocularis.ini in
// the folder given, as the application object does, applies the image
// threads setting and runs one banded operation on them, and prints a
// summary. Exits 3 when a value read breaks a rule its dialog keeps (a
// timed capture that would write on every frame, into the root folder or
// outside its folder).
#include <cstdio>
#include <string>

#include "app/app_settings.h"
#include "imaging/image_threads.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: settings_probe STARTUP_FOLDER\n");
    return 2;
  }
  AppSettings settings{std::filesystem::path(argv[1])};
  settings.ReadAtStartUp();
  settings.capture.Read(settings.file);
  const int threads = ApplyImageThreadsSetting(settings.imageThreads);
  ForEachBand(1000, ImageBands(1000), [](int, int, int) {});
  std::printf("%zu scales, pen width %d, capture prefix %s, every %lld s into %s, %d threads\n",
              settings.measure.scale.list.size(), static_cast<int>(settings.measure.drawing.penWidth),
              settings.capture.autoCap.prefix.c_str(), static_cast<long long>(settings.capture.autoCap.interval),
              settings.capture.autoCap.folder.c_str(), threads);
  const AutoCaptureRecord& a = settings.capture.autoCap;
  if (a.interval <= 0 || a.folder.empty() || a.folder == "/" || a.prefix.find('/') != std::string::npos) {
    std::fprintf(stderr, "settings_probe: timed capture settings read as given, not as the dialog allows\n");
    return 3;
  }
  return 0;
}
