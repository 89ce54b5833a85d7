/*
 * Tests for MeasureSettings, which reads and writes the scale list and the drawing defaults as
 * sections of an INI-style text file with CRLF line ends. Each test builds or writes a file in a
 * temporary folder. It then calls ReadScales or ReadDrawingDefaults, or their Write counterparts,
 * and checks either the stored text or the values read back. The tests pin how the reader treats a
 * missing file, counts that are fractional, negative, non-numeric or huge, sections left past the
 * count, colour channels, and values that are out of range or not finite.
 */
#include "measure/measure_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace {

// Gives each test its own temporary folder. The settings path is only named here, so a test that
// never writes finds no file.
class MeasureSettingsTest : public ::testing::Test {
 protected:
  TempDir dir{"measure-settings"};
  std::filesystem::path file = dir / "Ocularis.ini";
};

}  // namespace

TEST_F(MeasureSettingsTest, NoFileGivesTheDefaults) {
  MeasureSettings s;
  // The list is filled first to show that reading a missing file empties it rather than leaving it
  // alone.
  s.scale.list.resize(3);
  s.ReadScales(file);
  s.ReadDrawingDefaults(file);
  EXPECT_TRUE(s.scale.list.empty());
  EXPECT_EQ(s.scale.currentX, 0.0);
  EXPECT_EQ(s.scale.currentY, 0.0);
  EXPECT_EQ(s.scale.defaultIndex, 0);
  const DrawingDefaults& d = s.drawing;
  // With no file every size and flag reads 1. That includes nodeSize, whose constructed value is
  // 10, as the drawing-defaults test shows.
  for (int v : {d.penWidth, d.nodeSize, d.fontSize, d.showEntityLabels, d.cursorSize, d.cursorHide}) EXPECT_EQ(v, 1);
  for (const cv::Scalar& c : {d.entityColour, d.nodeColour, d.cursorColour}) EXPECT_EQ(c, cv::Scalar(1, 1, 1, 0));
  // Reading must not create the file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(MeasureSettingsTest, ScaleCountIsTruncatedAndCapped) {
  // Each case pairs a SCALENUM text with the list length it must give: "2.7" truncates to 2,
  // negative, non-numeric or NaN text gives 0, and 1e300 is capped at 10000 entries.
  struct Case {
    const char* count;
    std::size_t entries;
  } cases[] = {{"2.7", 2}, {"-3", 0}, {"abc", 0}, {"nan", 0}, {"1e300", 10000}};
  for (const Case& c : cases) {
    WriteFileBytes(
        file, std::string("[COORDINATE]\r\nSCALENUM=") + c.count + "\r\n[SCALELIST1]\r\nNAME=second\r\nXSCALE=0.5\r\n");
    MeasureSettings s;
    s.ReadScales(file);
    ASSERT_EQ(s.scale.list.size(), c.entries) << c.count;
    // Only SCALELIST1 is in the file, so with two or more entries index 1 holds its values and
    // index 0, whose section is absent, has an empty name.
    if (c.entries >= 2) {
      EXPECT_EQ(s.scale.list[1].name, "second");
      EXPECT_EQ(s.scale.list[1].xScale, 0.5);
      EXPECT_EQ(s.scale.list[1].yScale, 0.0);  // missing keys read 0, not the new-record 1.0
      EXPECT_EQ(s.scale.list[0].name, "");
    }
  }
}

TEST_F(MeasureSettingsTest, ShrunkScaleListLeavesOldSectionsUnread) {
  MeasureSettings s;
  // Five entries with rising scales and non-ASCII names, so the round trip also covers such text.
  for (int i = 0; i < 5; ++i) s.scale.list.push_back({0.1 * (i + 1), 0.2 * (i + 1), "物镜" + std::to_string(i)});
  s.scale.defaultIndex = 4;
  s.scale.currentX = 0.52;
  s.scale.currentY = 0.25;
  ASSERT_TRUE(s.WriteScales(file));
  // The second write leaves the SCALELIST4 section of the first in place; only SCALENUM tells the
  // reader where to stop.
  s.scale.list.resize(3);
  s.scale.defaultIndex = -1;
  ASSERT_TRUE(s.WriteScales(file));

  const std::string text = ReadFileBytes(file);
  EXPECT_NE(text.find("[SCALELIST4]"), std::string::npos);
  EXPECT_NE(text.find("SCALENUM=3\r\n"), std::string::npos);
  // Scales are written with six decimals, so 0.52 appears as 0.520000.
  EXPECT_NE(text.find("XSCALE=0.520000\r\n"), std::string::npos);

  MeasureSettings back;
  back.ReadScales(file);
  ASSERT_EQ(back.scale.list.size(), 3u);
  EXPECT_EQ(back.scale.defaultIndex, -1);
  EXPECT_EQ(back.scale.currentX, 0.52);
  EXPECT_EQ(back.scale.list[2].name, "物镜2");
  // 0.1 * 3 is not exactly 0.3 in binary, but its six-decimal text "0.300000" reads back as
  // exactly 0.3.
  EXPECT_EQ(back.scale.list[2].xScale, 0.3);
  EXPECT_DOUBLE_EQ(back.scale.list[2].yScale, 0.6);
}

TEST_F(MeasureSettingsTest, DrawingDefaultsTruncateChannels) {
  MeasureSettings s;
  s.drawing.penWidth = 3;
  // Fractional channels check truncation: 17.9 is stored as 17 and 51.99 as 51, never rounded up.
  s.drawing.entityColour = cv::Scalar(17.9, 34.5, 51.99, 0);
  s.drawing.cursorColour = cv::Scalar(0, 0, 255, 0);
  ASSERT_TRUE(s.WriteDrawingDefaults(file));
  const std::string text = ReadFileBytes(file);
  // RED comes from channel 2 and BLUE from channel 0, so the Scalar holds blue, green, red in that
  // order.
  EXPECT_NE(text.find("[DEFENTCOLOR]\r\nRED=51\r\nGREEN=34\r\nBLUE=17\r\n"), std::string::npos);
  MeasureSettings back;
  back.ReadDrawingDefaults(file);
  EXPECT_EQ(back.drawing.penWidth, 3);
  EXPECT_EQ(back.drawing.entityColour, cv::Scalar(17, 34, 51, 0));
  EXPECT_EQ(back.drawing.cursorColour, cv::Scalar(0, 0, 255, 0));
  EXPECT_EQ(back.drawing.nodeSize, 10);  // written from the constructed value
}

// What the options sheet and the scale dialogs would refuse reads as the
// default: a negative size, a scale that is not a finite number.
TEST_F(MeasureSettingsTest, RefusedValuesReadAsTheDefaults) {
  // Every size here is negative, down to the smallest int. The scales are infinite, NaN, or 1e999,
  // which overflows to infinity; each must read as the default. Only 1e-310 is tiny but finite.
  WriteFileBytes(
      file,
      "[SYSTEM]\r\nDEFPENWIDTH=-3\r\nDEFCAPDEVICE=-1\r\n[NODE]\r\nDEFNODESIZE=-2147483648\r\n[FONT]\r\n"
      "DEFFONTSIZE=-1\r\n[MOUSECURSOR]\r\nSIZE=-9\r\n[COORDINATE]\r\nSCALENUM=2\r\nXSCALE=inf\r\nYSCALE=nan\r\n"
      "[SCALELIST0]\r\nXSCALE=-inf\r\nYSCALE=1e999\r\n[SCALELIST1]\r\nXSCALE=0.5\r\nYSCALE=1e-310\r\n");
  MeasureSettings s;
  s.ReadDrawingDefaults(file);
  s.ReadScales(file);
  for (int v : {s.drawing.penWidth, s.drawing.nodeSize, s.drawing.fontSize, s.drawing.cursorSize}) EXPECT_EQ(v, 1);
  EXPECT_EQ(s.scale.currentX, 0.0);
  EXPECT_EQ(s.scale.currentY, 0.0);
  ASSERT_EQ(s.scale.list.size(), 2u);
  EXPECT_EQ(s.scale.list[0].xScale, 0.0);
  EXPECT_EQ(s.scale.list[0].yScale, 0.0);
  EXPECT_EQ(s.scale.list[1].xScale, 0.5);
  EXPECT_EQ(s.scale.list[1].yScale, 1e-310);  // finite: kept; a TIFF writer then leaves it out
}
