#include "platform/ui_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/reasons.h"
#include "platform/ui_language.h"

namespace {

TEST(UiLanguageTest, CommandLineThenSettingThenTheLocalesInOrder) {
  using enum UiLanguage;
  struct Case {
    const char* commandLine;
    const char* setting;
    std::vector<std::string> locales;
    UiLanguage expected;
  };
  const Case cases[] = {
      // Nothing set: the program's own language.
      {"", "", {}, kChinese},
      {"", "", {"C"}, kChinese},
      {"", "", {"POSIX"}, kChinese},
      {"", "", {"C.UTF-8"}, kChinese},
      {"", "", {"zh_CN.UTF-8"}, kChinese},
      {"", "", {"zh-Hans-CN", "zh-CN"}, kChinese},
      {"", "", {"zh_TW"}, kChinese},
      {"", "", {"en_US.UTF-8"}, kEnglish},
      {"", "", {"en-GB", "en"}, kEnglish},
      // The first language with a meaning decides (LANGUAGE=de:zh_CN:en).
      {"", "", {"de-DE", "zh-CN", "en"}, kChinese},
      {"", "", {"fr-FR", "en-US", "zh"}, kEnglish},
      // Languages without a translation: English.
      {"", "", {"de-DE", "de"}, kEnglish},
      {"", "", {"", "-"}, kChinese},
      // The setting wins over the locale; an unknown one leaves it to the locale.
      {"", "en", {"zh_CN"}, kEnglish},
      {"", "zh_CN", {"en_US"}, kChinese},
      {"", "EN", {"C"}, kEnglish},
      {"", "zh-cn", {"en"}, kChinese},
      {"", "klingon", {"en"}, kEnglish},
      {"", " en", {"C"}, kChinese},
      // The command line wins over both.
      {"en", "zh_CN", {"zh_CN"}, kEnglish},
      {"zh_CN", "en", {"en"}, kChinese},
  };
  for (const Case& c : cases) {
    std::string locales;
    for (const auto& l : c.locales) locales += "[" + l + "]";
    SCOPED_TRACE(std::string(c.commandLine) + " / " + c.setting + " / " + locales);
    EXPECT_EQ(ChooseUiLanguage(c.commandLine, c.setting, c.locales), c.expected);
  }
  EXPECT_STREQ(UiLanguageCode(kEnglish), "en");
  EXPECT_STREQ(UiLanguageCode(kChinese), "zh_CN");
  EXPECT_FALSE(ParseUiLanguage("en\xff").has_value());
  EXPECT_FALSE(ParseUiLanguage("").has_value());
}

TEST(UiTextTest, FormatTextFillsEachNumberOnceAndLeavesTheRest) {
  EXPECT_EQ(FormatText("无法保存图像文件“%1”：%2", {"/tmp/a.bmp", "内存不足"}),
            "无法保存图像文件“/tmp/a.bmp”：内存不足");
  // An argument's own markers stay as they are; so do numbers without an argument.
  EXPECT_EQ(FormatText("%2 %1", {"%2", "x"}), "x %2");
  EXPECT_EQ(FormatText("%1 %3 %0 100%", {"a"}), "a %3 %0 100%");
  EXPECT_EQ(FormatText("%", {}), "%");
}

std::string Upper(const char* context, const char* text) { return std::string(context) + ":" + text; }

TEST(UiTextTest, TextsStayAsWrittenUntilATranslatorIsInstalled) {
  EXPECT_EQ(Translated("Login", "密码错误"), "密码错误");
  EXPECT_EQ(UiTr("Login", "密码错误"), "密码错误");
  EXPECT_EQ(ReasonForUser("not enough memory"), "内存不足");
  InstallTextTranslator(&Upper);
  EXPECT_EQ(UiTr("Login", "密码错误"), "Login:密码错误");
  EXPECT_EQ(Translated("Login", ""), "");
  // A catalogued reason through its context, any other as it is.
  EXPECT_EQ(ReasonForUser(kReasonPictureWriterFailed.english),
            std::string("Reason:") + kReasonPictureWriterFailed.text);
  EXPECT_EQ(ReasonForUser("cannot write /x: No space left on device"), "cannot write /x: No space left on device");
  constexpr Reason kMine[] = {{"camera gone", UI_TEXT("ReasonTest", "摄像头不见了")}};
  EXPECT_EQ(ReasonForUser("camera gone", kMine), "Reason:摄像头不见了");
  InstallTextTranslator(nullptr);
  EXPECT_EQ(UiTr("Login", "密码错误"), "密码错误");
}

}  // namespace
