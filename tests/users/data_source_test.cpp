#include "users/data_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/profile.h"
#include "tests/users/user_store_fixture.h"
#include "users/data_source_attributes.h"
#include "users/user_set.h"

namespace {

std::vector<std::string> Entries(const std::string& list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = list.find('\0', start);
    if (end == std::string::npos) {
      out.push_back("<unterminated:" + list.substr(start) + ">");
      break;
    }
    out.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DataSourceAttributes, WindowsStyleDirectoryGivesTheFiveEntriesAndTheClosingEmptyOne) {
  const std::string list = FormatDataSourceAttributes("DirEdozIDI", "C:\\A\\DBBase.MDB", "MicrosoftAccess", "C:\\A\\");
  EXPECT_EQ(Entries(list),
            (std::vector<std::string>{"DSN=DirEdozIDI", " UID=;PWD=;DESCRIPTION=qvt support source",
                                      " DBQ=C:\\A\\DBBase.MDB", " FIL=MicrosoftAccess", " DEFAULTDIR=C:\\A\\", ""}));
  EXPECT_EQ(list.substr(list.size() - 2), std::string("\0\0", 2));
}

TEST(DataSourceAttributes, QuestionMarkInAPathStaysInThePath) {
  const std::string list = FormatDataSourceAttributes("DirEdozIDI", "/a?b/DBBase.db", "SQLite3", "/a?b/");
  const auto pairs = ParseDataSourceAttributes(list);
  ASSERT_EQ(pairs.size(), 7u);
  EXPECT_EQ(pairs[4], DataSourceAttribute("DBQ", "/a?b/DBBase.db"));
  EXPECT_EQ(pairs[6], DataSourceAttribute("DEFAULTDIR", "/a?b/"));
}

TEST(DataSourceAttributes, ParsingSplitsTheCombinedEntryAndDropsBlanks) {
  const auto pairs = ParseDataSourceAttributes(
      FormatDataSourceAttributes("DirEdozIDI", "C:\\A\\DBBase.MDB", "MicrosoftAccess", "C:\\A\\"));
  EXPECT_EQ(pairs, (std::vector<DataSourceAttribute>{{"DSN", "DirEdozIDI"},
                                                     {"UID", ""},
                                                     {"PWD", ""},
                                                     {"DESCRIPTION", "qvt support source"},
                                                     {"DBQ", "C:\\A\\DBBase.MDB"},
                                                     {"FIL", "MicrosoftAccess"},
                                                     {"DEFAULTDIR", "C:\\A\\"}}));
}

class DataSourceSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd_ = std::filesystem::current_path().string();
    dir_ = EnterScratchDirectory();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { LeaveScratchDirectory(dir_, oldCwd_); }
  std::string dir_, oldCwd_;
};

TEST_F(DataSourceSettingsTest, DefaultRegistersTheSqliteFileOfTheDirectoryAsUserDataSource) {
  ASSERT_NE(RegisterDataSource(dir_), 0);
  const std::string ini = ReadFile(dir_ + "odbc.ini");
  EXPECT_NE(ini.find("[DirEdozIDI]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Driver=SQLite3"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Database=" + dir_ + "DBBase.db"), std::string::npos) << ini;
  EXPECT_NE(ini.find("DEFAULTDIR=" + dir_), std::string::npos) << ini;
  // Registration never makes the database: that is the installation's job.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "DBBase.db"));
  // Registering again refreshes the one entry.
  ASSERT_NE(RegisterDataSource(dir_), 0);
  const std::string again = ReadFile(dir_ + "odbc.ini");
  EXPECT_EQ(again.find("[DirEdozIDI]"), again.rfind("[DirEdozIDI]"));
}

TEST_F(DataSourceSettingsTest, SharedStoreSectionNamesDriverAndAttributes) {
  Profile settings(dir_ + "Ocularis.ini");
  ASSERT_TRUE(settings.WriteString("USERDB", "DRIVER", "PostgreSQL Unicode"));
  ASSERT_TRUE(settings.WriteString("USERDB", "ATTRIBUTES", "Servername=db.local; Port=5433;Database=users"));
  ASSERT_NE(RegisterDataSource(dir_), 0);
  const std::string ini = ReadFile(dir_ + "odbc.ini");
  for (const char* line : {"Driver=PostgreSQL Unicode", "Servername=db.local", "Port=5433", "Database=users"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
  EXPECT_EQ(ini.find("DBBase"), std::string::npos) << ini;
}

TEST_F(DataSourceSettingsTest, RefusedSettingsFailTheRegistration) {
  struct Case {
    const char* name;
    const char* driver;
    const char* attributes;
  };
  const Case cases[] = {
      {"driver not installed", "No Such Driver", "Database=x"},
      {"password in the settings", "PostgreSQL Unicode", "Servername=h;PWD=secret"},
      {"password by its long key", "PostgreSQL Unicode", "password=secret"},
      {"another driver library smuggled in", "PostgreSQL Unicode", "Driver=/tmp/x.so"},
  };
  for (const Case& c : cases) {
    Profile settings(dir_ + "Ocularis.ini");
    ASSERT_TRUE(settings.WriteString("USERDB", "DRIVER", c.driver));
    ASSERT_TRUE(settings.WriteString("USERDB", "ATTRIBUTES", c.attributes));
    EXPECT_EQ(RegisterDataSource(dir_), 0) << c.name;
    EXPECT_EQ(ReadFile(dir_ + "odbc.ini").find("secret"), std::string::npos) << c.name;
  }
}

TEST_F(DataSourceSettingsTest, LineBreakInTheDirectoryCannotAddLinesToTheDataSourceFile) {
  EXPECT_EQ(RegisterDataSource(dir_ + "x\n[Evil]\nDriver=/tmp/evil.so\n/"), 0);
  EXPECT_EQ(ReadFile(dir_ + "odbc.ini").find("Evil"), std::string::npos);
}

}  // namespace
