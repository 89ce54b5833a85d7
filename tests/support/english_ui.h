#pragma once
// The windows in English for the length of a test: the translation built for
// ocularis (and vx35set's for its dialog), as `ocularis --lang en` loads it.
// Back in the program's own Chinese at the end.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/translations.h"

#ifndef OCULARIS_TEST_TRANSLATIONS
#error "OCULARIS_TEST_TRANSLATIONS is set by the build"
#endif

class EnglishUi {
 public:
  explicit EnglishUi(const char* program = "ocularis") {
    const std::string folder = std::string(OCULARIS_TEST_TRANSLATIONS) + "/" +
                               (std::string(program) == "vx35set" ? "tools/vx35set" : "app") + "/translations";
    const std::string problem = InstallTranslations(program, UiLanguage::kEnglish, {folder});
    EXPECT_EQ(problem, "");
  }
  ~EnglishUi() { RemoveTranslations(); }
  EnglishUi(const EnglishUi&) = delete;
  EnglishUi& operator=(const EnglishUi&) = delete;
};
