/*
 * Checks the conversions between a stored auto-capture record and the dialog's fields. A record's
 * interval is split into hours, minutes and seconds within one day, and its stored type is mapped
 * to a list item. Time text is parsed as unsigned whole numbers, fields are recombined into a
 * 64-bit interval, and applying the fields writes back only what the dialog edits.
 */
#include "capture/auto_capture_dialog_model.h"

#include <gtest/gtest.h>

namespace {

TEST(AutoCapDialogModel, FieldsFromARecordShowTheIntervalWithinADay) {
  struct Case {
    std::int64_t interval;
    std::uint32_t hours, minutes, seconds;
  } cases[] = {
      {1, 0, 0, 1},
      {3661, 1, 1, 1},
      {59 * 60 + 59, 0, 59, 59},
      {30 * 3600, 6, 0, 0},  // whole days are not shown
      {86400 + 5 * 3600 + 7, 5, 0, 7},
      {-5, 0, 0, 0},  // a damaged record shows no time rather than a wrapped one
  };
  // 3661 s is 1:01:01, 108000 s shows as 6:00:00 because whole days drop, and -5 shows as zero.
  for (const Case& c : cases) {
    AutoCaptureRecord rec;
    rec.interval = c.interval;
    const AutoCapFields f = AutoCapFieldsFrom(rec);
    EXPECT_EQ(f.hours, c.hours) << c.interval;
    EXPECT_EQ(f.minutes, c.minutes) << c.interval;
    EXPECT_EQ(f.seconds, c.seconds) << c.interval;
  }
  AutoCaptureRecord rec;
  rec.prefix = "Cell";
  rec.folder = "/data/run";
  rec.picType = 2;
  rec.id = 41;
  const AutoCapFields f = AutoCapFieldsFrom(rec);
  EXPECT_EQ(f.prefix, "Cell");
  EXPECT_EQ(f.folder, "/data/run");
  EXPECT_EQ(f.typeIndex, 2);
  EXPECT_EQ(f.id, 41u);
}

// Every type written as BMP shows the BMP item.
TEST(AutoCapDialogModel, StoredTypesMapToTheirListItems) {
  // Only 0 and 2 keep their own items; 1, 3, 7 and -1 all map to item 1.
  const std::pair<std::int32_t, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 1}, {-1, 1}, {3, 1}};
  for (const auto& [type, index] : cases) EXPECT_EQ(AutoCapTypeIndex(type), index) << type;
  EXPECT_STREQ(kAutoCapTypeItems[AutoCapTypeIndex(0)], "JPG图像文件");
  EXPECT_STREQ(kAutoCapTypeItems[AutoCapTypeIndex(7)], "BMP图像文件");
  EXPECT_STREQ(kAutoCapTypeItems[AutoCapTypeIndex(2)], "TIF图像文件");
}

TEST(AutoCapDialogModel, TimeFieldsTakeUnsignedWholeNumbersOnly) {
  const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
      {"0", 0u},
      {"30", 30u},
      {"+5", 5u},
      {" 7 ", 7u},
      {"2147483647", 2147483647u},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"abc", std::nullopt},
      {"2147483648", std::nullopt},
  };
  // A leading plus and surrounding spaces are accepted, while signs, fractions, exponents and
  // values above 2147483647 are refused.
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseAutoCapTimeField(text), value) << "'" << text << "'";
  EXPECT_EQ(AutoCapTimeFieldRefusedMessage(), "请输入0到2147483647之间的整数。");
}

TEST(AutoCapDialogModel, IntervalIn64BitsWithHoursBeyondADay) {
  struct Case {
    std::uint32_t hours, minutes, seconds;
    std::int64_t interval;
  } cases[] = {
      {0, 0, 0, 0},  // refused by OK
      {0, 0, 1, 1},
      {30, 0, 0, 30 * 3600},
      {25, 59, 59, 25 * 3600 + 59 * 60 + 59},
      {0, 90, 0, 5400},
      {kMaxAutoCapTimeField, kMaxAutoCapTimeField, kMaxAutoCapTimeField,
       std::int64_t{kMaxAutoCapTimeField} * (3600 + 60 + 1)},
  };
  // Fields are not normalised first: 90 minutes gives 5400 s, and the largest fields need 64 bits.
  for (const Case& c : cases) {
    AutoCapFields f;
    f.hours = c.hours;
    f.minutes = c.minutes;
    f.seconds = c.seconds;
    EXPECT_EQ(AutoCapInterval(f), c.interval) << c.hours << ":" << c.minutes << ":" << c.seconds;
  }
}

// The window keeps its running ID unless the dialog's was reset to 0.
TEST(AutoCapDialogModel, OkTakesTheFieldsAndTheIdOnlyWhenReset) {
  // With id 0 the record's id becomes 0; otherwise it keeps 57, and lastTime and enabled are never
  // touched.
  for (const std::uint32_t dialogId : {0u, 41u}) {
    AutoCaptureRecord window;
    window.id = 57;
    window.enabled = 0;
    window.lastTime = 123;
    AutoCapFields f;
    f.hours = 30;
    f.prefix = "Cell";
    f.folder = "/data/run";
    f.typeIndex = 2;
    f.id = dialogId;
    ApplyAutoCapFields(f, window);
    EXPECT_EQ(window.interval, 30 * 3600);
    EXPECT_EQ(window.prefix, "Cell");
    EXPECT_EQ(window.folder, "/data/run");
    EXPECT_EQ(window.picType, 2);
    EXPECT_EQ(window.id, dialogId == 0 ? 0u : 57u);
    EXPECT_EQ(window.lastTime, 123);
    EXPECT_EQ(window.enabled, 0);
  }
}

}  // namespace
