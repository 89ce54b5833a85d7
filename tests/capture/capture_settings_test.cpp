/*
 * Checks how CaptureSettings reads and writes its profile file, each test using its own temporary
 * folder. It covers the defaults when no file exists, an interval split into hours, minutes and
 * seconds that loses whole days, and both groups written in a fixed byte layout and read back. It
 * also checks that values the settings dialog would refuse fall back to defaults when read. Each
 * test writes with WriteDevice or WriteAutoCapture, or writes raw text with WriteFileBytes. It
 * then reads the file into a fresh CaptureSettings, or reads single keys back through Profile.
 */
#include "capture/capture_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/profile.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test gets a new folder, so file starts out absent and no test sees another's profile.
class CaptureSettingsTest : public ::testing::Test {
 protected:
  TempDir dir{"capture-settings"};
  std::filesystem::path file = dir / "Ocularis.ini";
};

}  // namespace

TEST_F(CaptureSettingsTest, NoFileGivesTheDefaults) {
  CaptureSettings s;
  s.Read(file);
  EXPECT_EQ(s.device, 1);
  EXPECT_EQ(s.autoCap.interval, 3661);
  EXPECT_EQ(s.autoCap.prefix, "AutoPic");
  EXPECT_FALSE(s.autoCap.folder.empty());
  EXPECT_EQ(s.autoCap.picType, 1);
  EXPECT_EQ(s.autoCap.id, 0u);
  // Read on a missing file must leave it missing, not create it with the defaults.
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Hours are stored modulo a day: 26 * 3600 s is 1 day 2 hours, so TIME_HOUR is 2 and it reads back
// as 7200 s, while 59 s is stored as 0, 0, 59.
TEST_F(CaptureSettingsTest, IntervalDropsWholeDays) {
  struct Case {
    std::int64_t interval;
    int hours, minutes, seconds;
    std::int64_t readBack;
  } cases[] = {
      {3661, 1, 1, 1, 3661},      {26 * 3600, 2, 0, 0, 2 * 3600},  // 1 day 2 hours
      {25 * 3600, 1, 0, 0, 3600}, {30 * 3600, 6, 0, 0, 6 * 3600}, {59, 0, 0, 59, 59},
  };
  for (const Case& c : cases) {
    CaptureSettings s;
    s.autoCap.interval = c.interval;
    // Each case overwrites the same file, so the keys read back are only this case's.
    ASSERT_TRUE(s.WriteAutoCapture(file));
    const Profile p(file);
    EXPECT_EQ(p.ReadInt("AUTOCAP", "TIME_HOUR", -1), c.hours) << c.interval;
    EXPECT_EQ(p.ReadInt("AUTOCAP", "TIME_MIN", -1), c.minutes) << c.interval;
    EXPECT_EQ(p.ReadInt("AUTOCAP", "TIME_SEC", -1), c.seconds) << c.interval;
    CaptureSettings back;
    back.Read(file);
    EXPECT_EQ(back.autoCap.interval, c.readBack) << c.interval;
  }
}

TEST_F(CaptureSettingsTest, GroupsRoundTripInTheirOrder) {
  CaptureSettings s;
  s.device = 3;
  s.autoCap.interval = 90;
  s.autoCap.prefix = "样本";
  s.autoCap.folder = "/data/pictures";
  s.autoCap.picType = 2;
  // The largest 32-bit unsigned value, so ID must survive the text round trip without a sign or
  // width change.
  s.autoCap.id = 4294967295u;
  ASSERT_TRUE(s.WriteDevice(file));
  ASSERT_TRUE(s.WriteAutoCapture(file));
  // Exact bytes: CRLF line ends, SYSTEM then AUTOCAP in the order written, 90 s stored as 0, 1,
  // 30, and the prefix as the four bytes shown rather than its six-byte UTF-8 form, yet read back
  // as the same string.
  EXPECT_EQ(ReadFileBytes(file),
            "[SYSTEM]\r\nDEFCAPDEVICE=3\r\n[AUTOCAP]\r\nTIME_HOUR=0\r\nTIME_MIN=1\r\nTIME_SEC=30\r\n"
            "PRENAME=\xd1\xf9\xb1\xbe\r\nPATH=/data/pictures\r\nPICTYPE=2\r\nID=4294967295\r\n");
  CaptureSettings back;
  back.Read(file);
  EXPECT_EQ(back.device, 3);
  EXPECT_EQ(back.autoCap.prefix, "样本");
  EXPECT_EQ(back.autoCap.folder, "/data/pictures");
  EXPECT_EQ(back.autoCap.picType, 2);
  EXPECT_EQ(back.autoCap.id, 4294967295u);
}

// Every value read goes through the rule of the dialog that writes it: what
// that dialog would refuse reads as the default, never as a capture on every
// frame, a file in the root folder or a name outside the folder.
TEST_F(CaptureSettingsTest, RefusedValuesReadAsTheDefaults) {
  // homeFolder true checks only that the folder is neither empty nor the root; false expects PATH
  // exactly.
  const struct {
    const char* name;
    const char* text;
    std::int64_t interval;
    const char* prefix;
    bool homeFolder;
  } cases[] = {
      {"zero interval", "[AUTOCAP]\r\nTIME_HOUR=0\r\nTIME_MIN=0\r\nTIME_SEC=0\r\n", 3661, "AutoPic", true},
      {"negative seconds", "[AUTOCAP]\r\nTIME_HOUR=0\r\nTIME_MIN=0\r\nTIME_SEC=-5\r\n", 3661, "AutoPic", true},
      {"negative hours, positive total", "[AUTOCAP]\r\nTIME_HOUR=-1\r\nTIME_MIN=0\r\nTIME_SEC=4000\r\n", 3661,
       "AutoPic", true},
      {"empty path", "[AUTOCAP]\r\nTIME_SEC=5\r\nPATH=\r\n", 3665, "AutoPic", true},
      {"prefix leaving the folder", "[AUTOCAP]\r\nPRENAME=../../etc/x\r\n", 3661, "AutoPic", true},
      {"sane values", "[AUTOCAP]\r\nTIME_HOUR=0\r\nTIME_MIN=0\r\nTIME_SEC=2\r\nPRENAME=p\r\nPATH=/srv\r\n", 2, "p",
       false},
  };
  // Keys fall back one by one: with only TIME_SEC=5 the interval is the default 3600 + 60 plus 5 =
  // 3665. A negative part anywhere refuses the whole interval, even -1 h plus 4000 s, which totals
  // a positive 400 s.
  for (const auto& c : cases) {
    WriteFileBytes(file, c.text);
    CaptureSettings s;
    s.Read(file);
    EXPECT_EQ(s.autoCap.interval, c.interval) << c.name;
    EXPECT_EQ(s.autoCap.prefix, c.prefix) << c.name;
    EXPECT_FALSE(s.autoCap.folder.empty()) << c.name;
    EXPECT_NE(s.autoCap.folder, "/") << c.name;
    if (!c.homeFolder) {
      EXPECT_EQ(s.autoCap.folder, "/srv") << c.name;
    }
  }

  // A camera position is never negative.
  WriteFileBytes(file, "[SYSTEM]\r\nDEFCAPDEVICE=-1\r\n");
  CaptureSettings s;
  s.Read(file);
  EXPECT_EQ(s.device, 1);
}

// HOME is removed only around Read and put back before the assertion, so a failing check cannot
// leave it unset for later tests.
TEST_F(CaptureSettingsTest, WithoutAHomeCapturesNeverGoToTheRootFolder) {
  const char* home = std::getenv("HOME");
  // A copy is needed because the pointer getenv returned may not stay valid after unsetenv.
  const std::string saved = home ? home : "";
  unsetenv("HOME");
  CaptureSettings s;
  s.Read(file);
  if (home) setenv("HOME", saved.c_str(), 1);
  EXPECT_NE(s.autoCap.folder, "/");
}
