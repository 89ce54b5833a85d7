/*
 * Maps language names to UiLanguage. ParseUiLanguage accepts only the exact codes given to --lang
 * and the setting. ChooseUiLanguage falls back to the locale list, reading each entry's language
 * part.
 */
#include "platform/ui_language.h"

#include "platform/ascii.h"

const char* UiLanguageCode(UiLanguage language) { return language == UiLanguage::kEnglish ? "en" : "zh_CN"; }

namespace {
// The language part of a locale name, lower case: "en" of "en_US.UTF-8", "en-GB".
std::string LanguagePart(std::string_view name) {
  std::string out;
  for (const char c : name) {
    // Stops at the first separator, so "en_US.UTF-8" gives "en" and "de@euro" gives "de". An entry
    // that begins with a separator gives "" and is skipped by the caller.
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    out += AsciiLower(c);
  }
  return out;
}
}  // namespace

std::optional<UiLanguage> ParseUiLanguage(std::string_view value) {
  std::string v;
  for (const char c : value) v += c == '-' ? '_' : AsciiLower(c);
  if (v == "en") return UiLanguage::kEnglish;
  if (v == "zh" || v == "zh_cn") return UiLanguage::kChinese;
  return std::nullopt;
}

UiLanguage ChooseUiLanguage(std::string_view commandLine, std::string_view setting,
                            const std::vector<std::string>& locales) {
  if (const auto given = ParseUiLanguage(commandLine)) return *given;
  if (const auto set = ParseUiLanguage(setting)) return *set;
  // For example, {"de_DE", "fr"} sets other and yields English, while an empty list, or one of
  // blank entries only, yields Chinese.
  bool other = false;
  for (const std::string& locale : locales) {
    const std::string language = LanguagePart(locale);
    if (language.empty()) continue;
    if (language == "zh" || language == "c" || language == "posix") return UiLanguage::kChinese;
    if (language == "en") return UiLanguage::kEnglish;
    other = true;
  }
  // Only languages without a translation, or none at all.
  return other ? UiLanguage::kEnglish : UiLanguage::kChinese;
}
