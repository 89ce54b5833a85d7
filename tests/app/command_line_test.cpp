/*
 * Drives ParseOcularisCommandLine with argument lists that hold neither the program name nor the
 * options Qt already took. Each test checks the chosen action, the file, the language and the
 * error text. Each table row pairs one argument list with the result it should give. SCOPED_TRACE
 * prints the arguments in brackets, so an empty argument shows as [] when a check fails.
 * Throughout, the error text must be empty exactly when the action is anything other than
 * kBadArguments.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Action = OcularisCommandLine::Action;

TEST(OcularisCommandLineTest, ReadsTheFileAndTheOptions) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string file;
  };
  // The rows show these rules: at most one file is accepted, every argument after "--" is a file
  // name, a lone "-" counts as a file, and --help or --version anywhere on the line wins over any
  // other error.
  const Case cases[] = {
      {{}, Action::kRun, ""},
      {{"/data/A.QMF"}, Action::kRun, "/data/A.QMF"},
      {{"-"}, Action::kRun, "-"},
      // A file session's path that looks like an option, after "--".
      {{"--", "-x.qmf"}, Action::kRun, "-x.qmf"},
      {{"--", "--help"}, Action::kRun, "--help"},
      {{"--help"}, Action::kHelp, ""},
      {{"-h"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      // Asking for help wins over whatever else is wrong on the line.
      {{"--bogus", "a", "b", "--help"}, Action::kHelp, ""},
      {{"a.qmf", "--version"}, Action::kVersion, ""},
      {{"--bogus"}, Action::kBadArguments, ""},
      {{"-platform"}, Action::kBadArguments, ""},  // Qt's options are gone by the time this reads
      {{"a.qmf", "b.qmf"}, Action::kBadArguments, ""},
      {{"--", "a.qmf", "b.qmf"}, Action::kBadArguments, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const OcularisCommandLine line = ParseOcularisCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.file, c.file);
    EXPECT_EQ(line.error.empty(), c.action != Action::kBadArguments);
  }
}

TEST(OcularisCommandLineTest, LangChoosesTheLanguageForOneRun) {
  struct Case {
    std::vector<std::string> args;
    std::string language, file, error;
  };
  // --lang accepts both the separate form and the = form, ignores case (EN gives en) and expands
  // zh to zh_CN; it always takes the next argument as its value, so "--lang a.qmf" rejects a.qmf
  // as a language.
  const Case cases[] = {
      {{"--lang", "en"}, "en", "", ""},
      {{"--lang=EN", "a.qmf"}, "en", "a.qmf", ""},
      {{"a.qmf", "--lang", "zh_CN"}, "zh_CN", "a.qmf", ""},
      {{"--lang", "zh"}, "zh_CN", "", ""},
      {{"--lang", "de"}, "", "", "--lang takes en or zh_CN, not 'de'"},
      {{"--lang="}, "", "", "--lang takes en or zh_CN, not ''"},
      {{"--lang"}, "", "", "--lang needs a language: en or zh_CN"},
      {{"--lang", "a.qmf"}, "", "", "--lang takes en or zh_CN, not 'a.qmf'"},
      {{"--", "--lang"}, "", "--lang", ""},  // a file's name
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const OcularisCommandLine line = ParseOcularisCommandLine(c.args);
    EXPECT_EQ(line.error, c.error);
    // When an error is expected, only its message is compared; the language and file fields are
    // not checked.
    if (c.error.empty()) {
      EXPECT_EQ(line.language, c.language);
      EXPECT_EQ(line.file, c.file);
    }
  }
  // The help text must document the option spelled exactly this way.
  EXPECT_NE(OcularisHelpText().find("--lang LANGUAGE"), std::string::npos);
}

TEST(OcularisCommandLineTest, ErrorNamesTheArgument) {
  EXPECT_EQ(ParseOcularisCommandLine({"x.qmf", "--bogus"}).error, "unknown option '--bogus'");
  // Only the second file name has to appear, quoted, in the message; the rest of the wording is
  // free.
  EXPECT_NE(ParseOcularisCommandLine({"x.qmf", "y.qmf"}).error.find("'y.qmf'"), std::string::npos);
}
}  // namespace
