/*
 * Checks that AppSettings keeps the settings file path it was built with. Start-up reads several
 * groups from that file. Capture writes keep going to that path even after the process changes its
 * current folder. The free functions for the interface language read and write one key and leave
 * the others alone. Each test makes its own temporary folder, so the file starts either absent or
 * holding exactly the bytes written here.
 */
#include "app/app_settings.h"

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

// Start-up reads the measuring groups and the thread cap from the file in
// the start-up folder; the capture group is left to the capture windows.
TEST(AppSettings, StartUpReadsItsGroupsFromTheStartUpFolder) {
  const TempDir dir("app-settings");
  // The file has CRLF line ends and four sections, and it also sets DEFCAPDEVICE=2; the last check
  // shows that start-up leaves the capture device at its default instead of reading this value.
  WriteFileBytes(dir / "Ocularis.ini",
                 "[SYSTEM]\r\nDEFPENWIDTH=4\r\nDEFCAPDEVICE=2\r\n[COORDINATE]\r\nSCALENUM=1\r\nXSCALE=0.5\r\n"
                 "[SCALELIST0]\r\nNAME=a\r\n[IMAGE]\r\nTHREADS=3\r\n");
  AppSettings s(dir.path());
  EXPECT_EQ(s.file, dir / "Ocularis.ini");
  s.ReadAtStartUp();
  EXPECT_EQ(s.measure.drawing.penWidth, 4);
  ASSERT_EQ(s.measure.scale.list.size(), 1u);
  EXPECT_EQ(s.measure.scale.list[0].name, "a");
  EXPECT_EQ(s.measure.scale.currentX, 0.5);
  EXPECT_EQ(s.imageThreads, 3);
  EXPECT_EQ(s.capture.device, CaptureSettings{}.device);
}

TEST(AppSettings, ReadsAndWritesUseTheStartUpFolderAfterTheCurrentFolderMoves) {
  const TempDir dir("app-settings");
  const fs::path before = fs::current_path();
  AppSettings s(dir.path());
  // This first write creates the file in the start-up folder, so the read made after the folder
  // change has a stored 5 to find.
  s.capture.device = 5;
  ASSERT_TRUE(s.capture.WriteDevice(s.file));
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directory(elsewhere);
  fs::current_path(elsewhere);  // as a file chooser does
  CaptureSettings back;
  back.Read(s.file);
  s.capture.device = 6;
  const bool written = s.capture.WriteDevice(s.file);
  fs::current_path(before);
  EXPECT_EQ(back.device, 5);
  EXPECT_TRUE(written);
  // A relative path would have created a new file in the new current folder; that file's absence,
  // together with the 6 in the original file, shows the stored path was used.
  EXPECT_FALSE(fs::exists(elsewhere / "Ocularis.ini"));
  EXPECT_EQ(Profile(dir / "Ocularis.ini").ReadInt("SYSTEM", "DEFCAPDEVICE", 0), 6);
}

TEST(AppSettings, TheLanguageSettingKeepsTheOtherKeysAndReadsOnlyLanguages) {
  const TempDir dir("app-language");
  const fs::path file = dir / "Ocularis.ini";
  EXPECT_EQ(ReadUiLanguageSetting(file), "");  // no file yet
  ASSERT_TRUE(Profile(file).WriteInt("IMAGE", "THREADS", 3));
  ASSERT_TRUE(WriteUiLanguageSetting(file, "en"));
  EXPECT_EQ(ReadUiLanguageSetting(file), "en");
  EXPECT_EQ(Profile(file).ReadString("UI", "LANGUAGE", "?"), "en");
  EXPECT_EQ(Profile(file).ReadInt("IMAGE", "THREADS", 0), 3);
  ASSERT_TRUE(WriteUiLanguageSetting(file, ""));
  EXPECT_EQ(ReadUiLanguageSetting(file), "");
  ASSERT_TRUE(Profile(file).WriteString("UI", "LANGUAGE", "zh-cn"));
  // Reading normalises the stored spelling: the lower-case, hyphenated zh-cn comes back as zh_CN.
  EXPECT_EQ(ReadUiLanguageSetting(file), "zh_CN");
  ASSERT_TRUE(Profile(file).WriteString("UI", "LANGUAGE", "../../etc"));
  // A value that names no known language reads as empty, the same as an unset key.
  EXPECT_EQ(ReadUiLanguageSetting(file), "");
}
