#pragma once
// The language of the windows: the program's own Chinese, or English.
// Chosen at start-up, in this order: the command line (--lang), the setting
// [UI] LANGUAGE of the settings file, the locale's languages in the user's
// order (LANGUAGE, LC_ALL, LC_MESSAGES, LANG as the system reports them).
// Qt-free; pure functions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class UiLanguage { kChinese, kEnglish };

// "zh_CN" / "en", the values --lang and the setting take.
const char* UiLanguageCode(UiLanguage language);
// A value of --lang or of the setting: "zh_CN", "zh", "en" (any case, '-'
// for '_'); nothing for anything else.
std::optional<UiLanguage> ParseUiLanguage(std::string_view value);

// The setting's section and key.
constexpr const char* kUiLanguageSection = "UI";
constexpr const char* kUiLanguageKey = "LANGUAGE";

// commandLine: --lang's value, already checked ("" when not given);
// setting: the key's value ("" or not a language: the locale decides);
// locales: the system's UI languages, most wanted first ("en-GB", "zh_CN",
// "C"). A locale language decides at the first entry that names one: zh*,
// C and POSIX give Chinese (nothing changes where no language is set), en*
// English. A list of languages without a translation of their own (de,
// fr, ...) gives English, read by more of their speakers than Chinese; a
// list naming no language keeps Chinese.
UiLanguage ChooseUiLanguage(std::string_view commandLine, std::string_view setting,
                            const std::vector<std::string>& locales);
