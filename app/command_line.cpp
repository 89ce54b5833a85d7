/*
 * Turns the arguments after the program name into an action, at most one file, a language and the
 * first error, and supplies the help and version texts. The arguments are walked once: --help and
 * --version return at once, while any other problem is recorded and the walk goes on. A recorded
 * error finally turns the action into kBadArguments.
 */
#include "app/command_line.h"

#include "platform/ui_language.h"

#ifndef OCULARIS_VERSION
#error "OCULARIS_VERSION is set by the build (the project version)"
#endif

OcularisCommandLine ParseOcularisCommandLine(const std::vector<std::string>& args) {
  OcularisCommandLine line;
  bool optionsEnded = false, languageNext = false;
  for (const std::string& arg : args) {
    // A lone "-" is no option and is taken as a file name; after "--" no argument is an option.
    const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    // A fresh result is returned, so a file, language or error gathered earlier is dropped.
    if (option && (arg == "--help" || arg == "-h")) return {OcularisCommandLine::Action::kHelp, {}, {}, {}};
    if (option && arg == "--version") return {OcularisCommandLine::Action::kVersion, {}, {}, {}};
    // This test comes after the help and version tests, so "--lang --help" still answers help; any
    // other argument, "--" included, is taken as the language.
    if (languageNext) {
      languageNext = false;
      // Only the first error is kept; later ones leave it as it is.
      if (const auto language = ParseUiLanguage(arg))
        line.language = UiLanguageCode(*language);
      else if (line.error.empty())
        line.error = "--lang takes en or zh_CN, not '" + arg + "'";
    } else if (option && (arg == "--lang" || arg.starts_with("--lang="))) {
      if (arg == "--lang") {
        languageNext = true;
      } else if (const auto language = ParseUiLanguage(arg.substr(7))) {
        line.language = UiLanguageCode(*language);
      } else if (line.error.empty()) {
        line.error = "--lang takes en or zh_CN, not '" + arg.substr(7) + "'";
      }
    } else if (option && arg == "--") {
      // From here on, option is false for every argument, so each later argument goes to the file
      // branches.
      optionsEnded = true;
    } else if (option) {
      // Kept going: a later --help still answers.
      if (line.error.empty()) line.error = "unknown option '" + arg + "'";
    } else if (line.file.empty() && !arg.empty()) {
      line.file = arg;
    } else if (line.error.empty()) {
      line.error = "one file at a time ('" + arg + "' is one too many)";
    }
  }
  // A bare --lang at the end of the arguments never received its value.
  if (languageNext && line.error.empty()) line.error = "--lang needs a language: en or zh_CN";
  if (!line.error.empty()) {
    // A bad line opens no file; the language that was parsed stays set.
    line.action = OcularisCommandLine::Action::kBadArguments;
    line.file.clear();
  }
  return line;
}

std::string OcularisHelpText() {
  return "usage: ocularis [--lang LANGUAGE] [FILE]\n"
         "       ocularis --help | --version\n"
         "\n"
         "The desktop software of a microscope camera: live picture, hand and timed\n"
         "capture, calibrated measurements, image adjustments with undo.\n"
         "\n"
         "  FILE         opened after the login: a .QMF measurement file in a measurement\n"
         "               window, a picture (BMP, TGA, JPEG, GIF) in an image window\n"
         "  --lang LANGUAGE  the windows' language for this run: en (English) or zh_CN\n"
         "               (Chinese); without it the setting LANGUAGE of the section [UI]\n"
         "               in \"Ocularis.ini\", else the locale (LANGUAGE, LC_ALL,\n"
         "               LC_MESSAGES, LANG) decides: English for en, Chinese for zh and\n"
         "               where no language is set\n"
         "  --           ends the options (a FILE that starts with '-')\n"
         "  -h, --help   this text\n"
         "  --version    the version\n"
         "Qt's own options (-platform NAME, -style NAME, ...) are accepted too.\n"
         "\n"
         "The settings file \"Ocularis.ini\" and the user database \"DBBase.db\" live in\n"
         "the folder the program starts in; create the database there once with\n"
         "\"ocularis-cli users init --admin NAME\". The USB camera needs membership of\n"
         "the group \"video\".\n"
         "\n"
         "exit status: 0 ended (also after a cancelled login or a user database that\n"
         "cannot be registered), 1 the media framework or FILE could not be opened,\n"
         "2 bad arguments\n";
}

// OCULARIS_VERSION must be a string literal, since it is joined to the others at compile time.
std::string OcularisVersionText() { return "ocularis " OCULARIS_VERSION "\n"; }
