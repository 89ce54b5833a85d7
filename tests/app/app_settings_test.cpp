#include "app/app_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/profile.h"

namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "settings-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string FileText() const {
    std::ifstream in(dir_ / "Ocularis.ini", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(std::string_view text) const { std::ofstream(dir_ / "Ocularis.ini", std::ios::binary) << text; }

  fs::path dir_;
};

}  // namespace

TEST_F(SettingsTest, NoFileGivesTheDefaults) {
  const SettingsFile file(dir_);
  AppSettings s;
  s.scale.list.resize(3);
  file.ReadScales(s);
  file.ReadDrawingDefaults(s);
  file.ReadCaptureSettings(s);
  EXPECT_TRUE(s.scale.list.empty());
  EXPECT_EQ(s.scale.currentX, 0.0);
  EXPECT_EQ(s.scale.currentY, 0.0);
  EXPECT_EQ(s.scale.defaultIndex, 0);
  const DrawingDefaults& d = s.drawing;
  for (int v : {d.penWidth, d.nodeSize, d.fontSize, d.showEntityLabels, d.cursorSize, d.cursorHide}) EXPECT_EQ(v, 1);
  for (const cv::Scalar& c : {d.entityColour, d.nodeColour, d.cursorColour}) EXPECT_EQ(c, cv::Scalar(1, 1, 1, 0));
  EXPECT_EQ(s.captureDevice, 1);
  EXPECT_EQ(s.autoCap.interval, 3661);
  EXPECT_EQ(s.autoCap.prefix, "AutoPic");
  EXPECT_FALSE(s.autoCap.folder.empty());
  EXPECT_EQ(s.autoCap.picType, 1);
  EXPECT_EQ(s.autoCap.id, 0u);
  EXPECT_FALSE(fs::exists(file.Path()));
}

TEST_F(SettingsTest, ImageThreadsDefaultToAllCores) {
  const SettingsFile file(dir_);
  AppSettings s;
  s.imageThreads = 9;
  file.ReadImageOptions(s);
  EXPECT_EQ(s.imageThreads, 0);
  Write("[IMAGE]\r\nTHREADS=3\r\n");
  file.ReadImageOptions(s);
  EXPECT_EQ(s.imageThreads, 3);
}

TEST_F(SettingsTest, ScaleCountIsTruncatedAndCapped) {
  struct Case {
    const char* count;
    std::size_t entries;
  } cases[] = {{"2.7", 2}, {"-3", 0}, {"abc", 0}, {"nan", 0}, {"1e300", 10000}};
  for (const Case& c : cases) {
    Write(std::string("[COORDINATE]\r\nSCALENUM=") + c.count + "\r\n[SCALELIST1]\r\nNAME=second\r\nXSCALE=0.5\r\n");
    AppSettings s;
    SettingsFile(dir_).ReadScales(s);
    ASSERT_EQ(s.scale.list.size(), c.entries) << c.count;
    if (c.entries >= 2) {
      EXPECT_EQ(s.scale.list[1].name, "second");
      EXPECT_EQ(s.scale.list[1].xScale, 0.5);
      EXPECT_EQ(s.scale.list[1].yScale, 0.0);  // missing keys read 0, not the new-record 1.0
      EXPECT_EQ(s.scale.list[0].name, "");
    }
  }
}

TEST_F(SettingsTest, ShrunkScaleListLeavesOldSectionsUnread) {
  const SettingsFile file(dir_);
  AppSettings s;
  for (int i = 0; i < 5; ++i) s.scale.list.push_back({0.1 * (i + 1), 0.2 * (i + 1), "物镜" + std::to_string(i)});
  s.scale.defaultIndex = 4;
  s.scale.currentX = 0.52;
  s.scale.currentY = 0.25;
  ASSERT_TRUE(file.WriteScales(s));
  s.scale.list.resize(3);
  s.scale.defaultIndex = -1;
  ASSERT_TRUE(file.WriteScales(s));

  const std::string text = FileText();
  EXPECT_NE(text.find("[SCALELIST4]"), std::string::npos);
  EXPECT_NE(text.find("SCALENUM=3\r\n"), std::string::npos);
  EXPECT_NE(text.find("XSCALE=0.520000\r\n"), std::string::npos);

  AppSettings back;
  file.ReadScales(back);
  ASSERT_EQ(back.scale.list.size(), 3u);
  EXPECT_EQ(back.scale.defaultIndex, -1);
  EXPECT_EQ(back.scale.currentX, 0.52);
  EXPECT_EQ(back.scale.list[2].name, "物镜2");
  EXPECT_EQ(back.scale.list[2].xScale, 0.3);
  EXPECT_DOUBLE_EQ(back.scale.list[2].yScale, 0.6);
}

TEST_F(SettingsTest, IntervalDropsWholeDays) {
  struct Case {
    std::int64_t interval;
    int hours, minutes, seconds;
    std::int64_t readBack;
  } cases[] = {
      {3661, 1, 1, 1, 3661},      {26 * 3600, 2, 0, 0, 2 * 3600},  // 1 day 2 hours
      {25 * 3600, 1, 0, 0, 3600}, {30 * 3600, 6, 0, 0, 6 * 3600}, {59, 0, 0, 59, 59},
  };
  const SettingsFile file(dir_);
  for (const Case& c : cases) {
    AppSettings s;
    s.autoCap.interval = c.interval;
    ASSERT_TRUE(file.WriteAutoCapture(s));
    const Profile p(file.Path());
    EXPECT_EQ(p.ReadInt("AUTOCAP", "TIME_HOUR", -1), c.hours) << c.interval;
    EXPECT_EQ(p.ReadInt("AUTOCAP", "TIME_MIN", -1), c.minutes) << c.interval;
    EXPECT_EQ(p.ReadInt("AUTOCAP", "TIME_SEC", -1), c.seconds) << c.interval;
    AppSettings back;
    file.ReadCaptureSettings(back);
    EXPECT_EQ(back.autoCap.interval, c.readBack) << c.interval;
  }
}

TEST_F(SettingsTest, CaptureGroupsRoundTripInTheirOrder) {
  const SettingsFile file(dir_);
  AppSettings s;
  s.captureDevice = 3;
  s.autoCap.interval = 90;
  s.autoCap.prefix = "样本";
  s.autoCap.folder = "/data/pictures";
  s.autoCap.picType = 2;
  s.autoCap.id = 4294967295u;
  ASSERT_TRUE(file.WriteCaptureDevice(s));
  ASSERT_TRUE(file.WriteAutoCapture(s));
  EXPECT_EQ(FileText(),
            "[SYSTEM]\r\nDEFCAPDEVICE=3\r\n[AUTOCAP]\r\nTIME_HOUR=0\r\nTIME_MIN=1\r\nTIME_SEC=30\r\n"
            "PRENAME=\xd1\xf9\xb1\xbe\r\nPATH=/data/pictures\r\nPICTYPE=2\r\nID=4294967295\r\n");
  AppSettings back;
  file.ReadCaptureSettings(back);
  EXPECT_EQ(back.captureDevice, 3);
  EXPECT_EQ(back.autoCap.prefix, "样本");
  EXPECT_EQ(back.autoCap.folder, "/data/pictures");
  EXPECT_EQ(back.autoCap.picType, 2);
  EXPECT_EQ(back.autoCap.id, 4294967295u);
}

TEST_F(SettingsTest, DrawingDefaultsTruncateChannels) {
  const SettingsFile file(dir_);
  AppSettings s;
  s.drawing.penWidth = 3;
  s.drawing.entityColour = cv::Scalar(17.9, 34.5, 51.99, 0);
  s.drawing.cursorColour = cv::Scalar(0, 0, 255, 0);
  ASSERT_TRUE(file.WriteDrawingDefaults(s));
  const std::string text = FileText();
  EXPECT_NE(text.find("[DEFENTCOLOR]\r\nRED=51\r\nGREEN=34\r\nBLUE=17\r\n"), std::string::npos);
  AppSettings back;
  file.ReadDrawingDefaults(back);
  EXPECT_EQ(back.drawing.penWidth, 3);
  EXPECT_EQ(back.drawing.entityColour, cv::Scalar(17, 34, 51, 0));
  EXPECT_EQ(back.drawing.cursorColour, cv::Scalar(0, 0, 255, 0));
  EXPECT_EQ(back.drawing.nodeSize, 10);  // written from the constructed value
}

TEST_F(SettingsTest, ReadsAndWritesUseTheStartUpFolderAfterTheCurrentFolderMoves) {
  const fs::path before = fs::current_path();
  const SettingsFile file(dir_);
  AppSettings s;
  s.captureDevice = 5;
  ASSERT_TRUE(file.WriteCaptureDevice(s));
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directory(elsewhere);
  fs::current_path(elsewhere);  // as a file chooser does
  AppSettings back;
  file.ReadCaptureSettings(back);
  s.captureDevice = 6;
  const bool written = file.WriteCaptureDevice(s);
  fs::current_path(before);
  EXPECT_EQ(back.captureDevice, 5);
  EXPECT_TRUE(written);
  EXPECT_FALSE(fs::exists(elsewhere / "Ocularis.ini"));
  EXPECT_EQ(Profile(dir_ / "Ocularis.ini").ReadInt("SYSTEM", "DEFCAPDEVICE", 0), 6);
}

// Every value read goes through the rule of the dialog that writes it: what
// that dialog would refuse reads as the default, never as a capture on every
// frame, a file in the root folder or a name outside the folder.
TEST_F(SettingsTest, RefusedValuesReadAsTheDefaults) {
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
  const SettingsFile file(dir_);
  for (const auto& c : cases) {
    Write(c.text);
    AppSettings s;
    file.ReadCaptureSettings(s);
    EXPECT_EQ(s.autoCap.interval, c.interval) << c.name;
    EXPECT_EQ(s.autoCap.prefix, c.prefix) << c.name;
    EXPECT_FALSE(s.autoCap.folder.empty()) << c.name;
    EXPECT_NE(s.autoCap.folder, "/") << c.name;
    if (!c.homeFolder) {
      EXPECT_EQ(s.autoCap.folder, "/srv") << c.name;
    }
  }

  Write(
      "[SYSTEM]\r\nDEFPENWIDTH=-3\r\nDEFCAPDEVICE=-1\r\n[NODE]\r\nDEFNODESIZE=-2147483648\r\n[FONT]\r\n"
      "DEFFONTSIZE=-1\r\n[MOUSECURSOR]\r\nSIZE=-9\r\n[COORDINATE]\r\nSCALENUM=2\r\nXSCALE=inf\r\nYSCALE=nan\r\n"
      "[SCALELIST0]\r\nXSCALE=-inf\r\nYSCALE=1e999\r\n[SCALELIST1]\r\nXSCALE=0.5\r\nYSCALE=1e-310\r\n");
  AppSettings s;
  file.ReadDrawingDefaults(s);
  file.ReadCaptureSettings(s);
  file.ReadScales(s);
  for (int v : {s.drawing.penWidth, s.drawing.nodeSize, s.drawing.fontSize, s.drawing.cursorSize, s.captureDevice})
    EXPECT_EQ(v, 1);
  EXPECT_EQ(s.scale.currentX, 0.0);
  EXPECT_EQ(s.scale.currentY, 0.0);
  ASSERT_EQ(s.scale.list.size(), 2u);
  EXPECT_EQ(s.scale.list[0].xScale, 0.0);
  EXPECT_EQ(s.scale.list[0].yScale, 0.0);
  EXPECT_EQ(s.scale.list[1].xScale, 0.5);
  EXPECT_EQ(s.scale.list[1].yScale, 1e-310);  // finite: kept; a TIFF writer then leaves it out
}

TEST_F(SettingsTest, WithoutAHomeCapturesNeverGoToTheRootFolder) {
  const char* home = std::getenv("HOME");
  const std::string saved = home ? home : "";
  unsetenv("HOME");
  AppSettings s;
  SettingsFile(dir_).ReadCaptureSettings(s);
  if (home) setenv("HOME", saved.c_str(), 1);
  EXPECT_NE(s.autoCap.folder, "/");
}
