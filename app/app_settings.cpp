#include "app/app_settings.h"

#include "imaging/image_threads.h"

void AppSettings::ReadAtStartUp() {
  measure.ReadScales(file);
  measure.ReadDrawingDefaults(file);
  imageThreads = ReadImageThreadsSetting(file);
}
