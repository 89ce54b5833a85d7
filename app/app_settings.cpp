/*
 * Reads the settings groups that start-up needs from the settings file, and reads and writes the
 * interface language key.
 */
#include "app/app_settings.h"

#include "imaging/image_threads.h"
#include "platform/profile.h"
#include "platform/ui_language.h"

void AppSettings::ReadAtStartUp() {
  measure.ReadScales(file);
  measure.ReadDrawingDefaults(file);
  imageThreads = ReadImageThreadsSetting(file);
}

std::string ReadUiLanguageSetting(const std::filesystem::path& file) {
  const auto language = ParseUiLanguage(Profile(file).ReadString(kUiLanguageSection, kUiLanguageKey, ""));
  // The stored text goes through ParseUiLanguage and back to a code, so callers only ever get a
  // recognised code or empty.
  return language ? UiLanguageCode(*language) : "";
}

bool WriteUiLanguageSetting(const std::filesystem::path& file, std::string_view code, std::string* error) {
  Profile::Batch batch;
  batch.String(kUiLanguageSection, kUiLanguageKey, code);
  return Profile(file).Write(batch, error);
}
