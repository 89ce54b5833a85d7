// Parameter sets in the per-user settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/profile.h"
#include "tests/camlib/camera_fixture.h"

namespace pixlink {
namespace {

class ParameterSetTest : public CameraTest {
 protected:
  // Writes raw text with CR LF line endings to the settings file, creating its folder first, so a
  // test can start from a prepared profile.
  void WriteFile(const std::string& text) {
    std::filesystem::create_directories(SettingsFile().parent_path());
    std::ofstream(SettingsFile(), std::ios::binary) << text;
  }
  std::string Stored(const char* section, const char* key) {
    return Profile(SettingsFile()).ReadString(section, key, "<none>");
  }
};

TEST_F(ParameterSetTest, FreshProfileKeepsTheDefaults) {
  ASSERT_EQ(CameraInit(nullptr, 0, 0, nullptr), 1);
  std::uint8_t gamma = 0, contrast = 0, target = 0, set = 9;
  std::int32_t r = 0, g = 0, b = 0;
  CameraGetGamma(&gamma);
  CameraGetContrast(&contrast);
  CameraGetAeTarget(&target);
  CameraGetGain(&r, &g, &b);
  CameraGetCurrentParameterSet(&set);
  EXPECT_EQ(gamma, 100);
  EXPECT_EQ(contrast, 20);
  EXPECT_EQ(target, 100);
  EXPECT_EQ((std::vector<std::int32_t>{r, g, b}), (std::vector<std::int32_t>{74, 64, 96}));
  EXPECT_EQ(set, 0);
  // Reading set 1 succeeds on a fresh profile and makes 1 current. That is why the save done by
  // CameraUnInit lands in section setupb.
  EXPECT_EQ(CameraReadParameter(1), 1);
  // Destroying the instance saves the current set (now 1).
  ASSERT_EQ(CameraUnInit(), 1);
  EXPECT_EQ(Stored("setupb", "Gamma"), "100");
  EXPECT_EQ(Stored("setupa", "ParTeam Team"), "1");
}

TEST_F(ParameterSetTest, StoredValuesLoadWithTheirRanges) {
  // Each key tests one parse rule. Out-of-range numbers are clamped. A negative reads as a large
  // unsigned value and lands on 255. Non-numbers keep the default. An empty value gives 0. A key
  // written with a trailing space still matches.
  WriteFile(
      "[setupa]\r\nGamma=5\r\nContrast=300\r\nSaturation=-1\r\nExposureTime=100000\r\nExposureTarget=abc\r\n"
      "Analog Gain=12x\r\nGain r=-7\r\nBlack Level=\r\nColor Correct Enable =0\r\nHFlip Mode=1\r\n");
  ASSERT_EQ(CameraInit(nullptr, 0, 0, nullptr), 1);
  std::uint8_t gamma = 0, contrast = 0, saturation = 0, target = 0, black = 9;
  std::uint32_t exposure = 0;
  std::uint16_t gain = 0;
  std::int32_t r = 0, g = 0, b = 0, cc = 1, mirror = 0;
  CameraGetGamma(&gamma);
  CameraGetContrast(&contrast);
  CameraGetSaturation(&saturation);
  CameraGetAeTarget(&target);
  CameraGetAnalogGain(&gain);
  CameraGetGain(&r, &g, &b);
  CameraGetBlackLevel(&black);
  CameraGetColorEnhancement(&cc);
  CameraGetMirror(0, &mirror);
  EXPECT_EQ(gamma, 10);        // below the minimum
  EXPECT_EQ(contrast, 100);    // above the maximum
  EXPECT_EQ(saturation, 255);  // negative reads as a large unsigned number
  EXPECT_EQ(r, 255);
  EXPECT_EQ(target, 100);  // malformed: kept
  EXPECT_EQ(gain, 351);    // malformed: default 336 kept, then raised by frame speed 0
  EXPECT_EQ(black, 0);
  EXPECT_EQ(cc, 0);
  EXPECT_EQ(mirror, 1);
  // The exposure loads as stored; the mode's maximum applies when the mode is set up.
  CameraGetExposureTime(&exposure);
  // Right after init the getter reports 343; only CameraReadParameter(0) brings in the stored
  // 100000.
  EXPECT_EQ(exposure, 343u);
  EXPECT_EQ(CameraReadParameter(0), 1);
  CameraGetExposureTime(&exposure);
  EXPECT_EQ(exposure, 100000u);
}

TEST_F(ParameterSetTest, SavedSetBecomesCurrentForTheNextInstance) {
  struct Case {
    std::int32_t saved;
    const char* section;
    const char* storedNumber;
    std::uint8_t loadedNext;
    const char* loadedSection;
  };
  // Set n is stored in section "setup" plus the letter n places after a. Saving 7 writes section
  // setupa and stores number 7. Given that number, the next instance loads set 3 from setupd,
  // whose Gamma of 77 was written beforehand.
  const Case cases[] = {{2, "setupc", "2", 2, "setupc"}, {7, "setupa", "7", 3, "setupd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    // Each case starts from a freshly written file, so the number saved by the earlier case cannot
    // carry over.
    std::filesystem::remove(SettingsFile());
    WriteFile(std::string("[setupd]\r\nGamma=77\r\n"));
    ASSERT_EQ(CameraInit(nullptr, 0, 0, nullptr), 1);
    ASSERT_EQ(CameraSetGamma(150), 1);
    EXPECT_EQ(CameraSaveParameter(c.saved), 1);
    EXPECT_EQ(Stored(c.section, "Gamma"), "150");
    EXPECT_EQ(Stored(c.section, "Color Correct Enable"), "1");
    EXPECT_EQ(Stored("setupa", "ParTeam Team"), c.storedNumber);
    ASSERT_EQ(CameraUnInit(), 1);
    ASSERT_EQ(CameraInit(nullptr, 0, 0, nullptr), 1);
    std::uint8_t set = 0, gamma = 0;
    CameraGetCurrentParameterSet(&set);
    CameraGetGamma(&gamma);
    EXPECT_EQ(set, c.loadedNext);
    EXPECT_EQ(gamma, c.loadedNext == 3 ? 77 : 150);
    ASSERT_EQ(CameraUnInit(), 1);
  }
}

TEST_F(ParameterSetTest, UnusableFolderRefusesLoadAndSave) {
  ASSERT_EQ(CameraInit(nullptr, 0, 0, nullptr), 1);
  // A plain file where the pixlink folder belongs makes both saving and reading fail with 0.
  std::filesystem::remove_all(Dir() / "pixlink");
  std::ofstream(Dir() / "pixlink") << "a file where the folder should be";
  EXPECT_EQ(CameraSaveParameter(1), 0);
  EXPECT_EQ(CameraReadParameter(1), 0);
  std::uint8_t set = 0;
  CameraGetCurrentParameterSet(&set);
  EXPECT_EQ(set, 1);  // a save makes the number current before it fails
}

}  // namespace
}  // namespace pixlink
