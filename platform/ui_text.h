#pragma once
// The texts the user reads. The program's own texts are Chinese and stay in
// the source as they are; each is marked where it is written, so that lupdate
// collects it under its context into the translations (i18n/):
//   UI_TEXT("Context", "…")  a text kept as data (a table row, a constant),
//                            turned into the user's language where it is
//                            shown, by Translated("Context", text);
//   UiTr("Context", "…")     a text used at once, in the user's language.
// The window layer installs the translator at start-up; without one (the
// cores' tests, the command-line tools) every text stays as written.
// Never for a text that goes into a file or that another program reads:
// those stay as they are in every language.
// Thread-safe: the translator is installed once, before any thread starts.

#include <initializer_list>
#include <string>
#include <string_view>

#define UI_TEXT(context, text) text

// The marked text in the user's language (UTF-8 in, UTF-8 out).
using TextTranslator = std::string (*)(const char* context, const char* text);
void InstallTextTranslator(TextTranslator translator);  // nullptr: texts stay as written

std::string Translated(const char* context, std::string_view text);
inline std::string UiTr(const char* context, const char* text) { return Translated(context, text); }

// The pattern with %1 … %9 replaced by the arguments, in one pass (an
// argument's own "%2" stays as it is); a number without an argument stays.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args);
