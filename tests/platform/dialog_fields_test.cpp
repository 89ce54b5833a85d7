/*
 * Pins down the text conversions behind the dialogs' numeric fields. Doubles are shown with 15
 * significant digits, whatever the C numeric locale, and parsed back strictly. Unsigned fields
 * take only whole decimal numbers up to a maximum the caller passes. Refusal messages go through
 * an installable translator as whole sentences.
 */
#include "platform/dialog_fields.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(DialogFields, DoublesAreShownWithFifteenSignificantDigits) {
  const struct {
    double value;
    const char* shown;
  } cases[] = {
      {20.0, "20"},
      {0.1234567, "0.1234567"},
      {0.1 + 0.2, "0.3"},  // the 16th digit is not shown
      {123456789012345678.0, "1.23456789012346e+17"},
      {1e-20, "1e-20"},
      {-2.5, "-2.5"},
      {0.0, "0"},
  };
  // 0.1 + 0.2 differs from 0.3 only in its 17th significant digit, so it shows as 0.3; very large
  // or small values switch to exponent form, with the 15th digit rounded.
  for (const auto& c : cases) EXPECT_EQ(FormatDoubleField(c.value), c.shown) << c.shown;
}

TEST(DialogFields, ShownDoublesDoNotFollowTheUserLocale) {
  // The locale name is copied into a string because the pointer setlocale returns may be
  // overwritten by the next call.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  // A comma-decimal locale would make a locale-following formatter print 0,5.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
  EXPECT_EQ(FormatDoubleField(0.5), "0.5");
  EXPECT_EQ(ParseDoubleField("0.5"), 0.5);
  EXPECT_FALSE(ParseDoubleField("0,5"));
  std::setlocale(LC_NUMERIC, previous.c_str());
}

// Only a sign, digits, a fraction and an exponent are taken, with whitespace around them ignored;
// hex, inf, nan, commas, inner spaces and values beyond the double range are refused.
TEST(DialogFields, DecimalNumbersAreTakenAndAnythingElseRefused) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"20", 20.0},
      {"  0.1234567\t", 0.1234567},
      {"-3", -3.0},
      {"+3", 3.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e-3", 1e-3},
      {"2.5E+2", 250.0},
      {"0", 0.0},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"1.2.3", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"0x10", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"--1", std::nullopt},
      {"1,5", std::nullopt},
      {"1e999", std::nullopt},  // beyond the double range
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDoubleField(c.text), c.value) << "'" << c.text << "'";
}

// A value of up to 15 significant digits survives being shown and taken back.
TEST(DialogFields, ShownDoublesAreTakenBackExactly) {
  // 1.79769313486231e308 already has 15 digits, so it round-trips even near the largest double.
  for (const double v : {20.0, 0.1234567, -1e-300, 1.79769313486231e308, 123456789012345.0})
    EXPECT_EQ(ParseDoubleField(FormatDoubleField(v)), v) << v;
}

// Leading zeros and + are accepted; one past the limit, any minus sign including -0, fractions and
// exponents are refused.
TEST(DialogFields, UnsignedFieldsTakeWholeNumbersUpToTheirLimit) {
  constexpr std::uint32_t kIntMax = std::numeric_limits<std::int32_t>::max();
  const struct {
    const char* text;
    std::uint32_t max;
    std::optional<std::uint32_t> value;
  } cases[] = {
      {"0", kIntMax, 0u},
      {" 12 ", kIntMax, 12u},
      {"+7", kIntMax, 7u},
      {"007", kIntMax, 7u},
      {"2147483647", kIntMax, kIntMax},
      {"2147483648", kIntMax, std::nullopt},
      {"4294967295", UINT32_MAX, UINT32_MAX},
      {"4294967296", UINT32_MAX, std::nullopt},
      {"99999999999999999999999", UINT32_MAX, std::nullopt},  // no wrap-around
      {"-1", kIntMax, std::nullopt},
      {"-0", kIntMax, std::nullopt},
      {"", kIntMax, std::nullopt},
      {"abc", kIntMax, std::nullopt},
      {"1.5", kIntMax, std::nullopt},
      {"3px", kIntMax, std::nullopt},
      {"1e3", kIntMax, std::nullopt},
      {"+", kIntMax, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseUnsignedField(c.text, c.max), c.value) << "'" << c.text << "'";
  // The maximum is written into the sentence itself.
  EXPECT_EQ(UnsignedRefusedMessage(kIntMax), "请输入0到2147483647之间的整数。");
}

// The refusal messages in the windows' language: the range goes into the
// translated sentence, not beside it.
TEST(DialogFields, RefusalMessagesAreTranslatedWhole) {
  // With no translator installed, the source text comes back unchanged.
  EXPECT_EQ(NumberRefusedMessage(), "请输入一个数字。");
  // This translator converts only the range sentence and brackets everything else, so the result
  // shows that %1 is filled in after translation.
  InstallTextTranslator([](const char* context, const char* text) {
    return std::string(context) == "DialogFields" && std::string(text) == "请输入0到%1之间的整数。"
               ? std::string("Please enter a whole number from 0 to %1.")
               : "[" + std::string(text) + "]";
  });
  EXPECT_EQ(UnsignedRefusedMessage(255), "Please enter a whole number from 0 to 255.");
  EXPECT_EQ(NumberRefusedMessage(), "[请输入一个数字。]");
  // Removed so later tests see untranslated messages.
  InstallTextTranslator(nullptr);
}

}  // namespace
