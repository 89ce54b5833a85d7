#pragma once
// Loads the windows' language at start-up: the program's own translation
// (PROGRAM_en.qm, built from i18n/PROGRAM_en.ts), Qt's own texts for the
// language (standard buttons, file choosers) and the translator of the
// cores' marked texts (platform/ui_text.h). Chinese is the program's own
// language: it needs Qt's Chinese texts only.
// Thread-bound: the GUI thread, once QCoreApplication exists.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_language.h"

// The system's UI languages, most wanted first (QLocale::system()).
std::vector<std::string> SystemUiLanguages();

// Where PROGRAM_en.qm is looked for: "translations" beside the program (the
// build tree), then the installation's share/PROGRAM/translations found
// from the program's place, then the one the build was configured for.
std::vector<std::string> TranslationFolders(std::string_view program);

// Installs the translations for the language, replacing any installed
// before. Returns "" when all is well, else a line for standard error
// (the program then shows its own Chinese texts); Qt's own translation
// is optional (a missing one leaves Qt's English).
std::string InstallTranslations(std::string_view program, UiLanguage language, const std::vector<std::string>& folders);

// Takes out every translation installed, the cores' translator too: the
// program's own texts everywhere, Qt's in English (tests, benchmarks).
void RemoveTranslations();
