#include "app/recent_file_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

TEST(RecentFileList, NewestFirstWithoutDuplicatesAndBounded) {
  RecentFileList list(4);
  for (const char* p : {"/a.bmp", "/b.jpg", "/c.bmp", "/a.bmp", "/d.bmp", "/e.bmp", ""}) list.Add(p);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/e.bmp", "/d.bmp", "/a.bmp", "/c.bmp"}));
}

TEST(RecentFileList, SurvivesSaveAndLoadIncludingChinesePaths) {
  const auto dir = std::filesystem::temp_directory_path() / ("recent_" + std::to_string(::getpid()));
  const auto file = dir / "sub" / "profile.ini";  // the folder is created on save
  RecentFileList list(4);
  list.Add("/图片/样本 1.bmp");
  list.Add("/tmp/x.jpg");
  ASSERT_TRUE(list.Save(file));

  RecentFileList back(4);
  back.Load(file);
  EXPECT_EQ(back.Entries(), list.Entries());

  RecentFileList missing(4);
  missing.Load(dir / "none.ini");
  EXPECT_TRUE(missing.Entries().empty());
  std::filesystem::remove_all(dir);
}

// Names that are not UTF-8 are kept as bytes; one whose bytes also read as
// GBK comes back as the file that exists, not as the other spelling.
TEST(RecentFileList, NamesThatAreNotUtf8ComeBackAsTheirFiles) {
  const auto dir = std::filesystem::temp_directory_path() / ("recent_bytes_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string gbkBytes = (dir / "\xb0\xa1.bmp").string();  // "啊" in GBK, not UTF-8
  const std::string stray = (dir / "pic\xff.bmp").string();
  for (const auto& p : {gbkBytes, stray}) std::ofstream(p) << "x";
  RecentFileList list(4);
  list.Add(stray);
  list.Add(gbkBytes);
  list.Add("/图片/样本 1.bmp");
  ASSERT_TRUE(list.Save(dir / "profile.ini"));
  RecentFileList back(4);
  back.Load(dir / "profile.ini");
  EXPECT_EQ(back.Entries(), list.Entries());
  std::filesystem::remove_all(dir);
}
