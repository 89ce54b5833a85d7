#include "users/data_source.h"

#include <gtest/gtest.h>
#include <odbcinst.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "tests/support/scripted_ui_services.h"
#include "tests/users/user_store_fixture.h"
#include "tests/users/users_cli_runner.h"
#include "users/data_source_attributes.h"
#include "users/login.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// odbc.ini as the default registration writes it for a directory.
std::string DefaultSection(const std::string& dir) {
  const std::string db = dir + "DBBase.db";
  return "[DirEdozIDI]\nDriver=SQLite3\nUID=\nPWD=\nDESCRIPTION=qvt support source\nDBQ=" + db +
         "\nFIL=SQLite3\nDEFAULTDIR=" + dir + "\nDatabase=" + db + "\nNoCreat=1\n\n";
}

// Every file below root, so that a database made anywhere else shows.
std::set<std::string> FilesBelow(const std::string& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) files.insert(e.path().string());
  return files;
}

// A folder (with its parents) below dir; returned with a trailing '/'.
std::string MakeFolder(const std::string& dir, const std::string& name) {
  const std::string folder = dir + name + "/";
  std::error_code ec;
  fs::create_directories(folder, ec);
  EXPECT_FALSE(ec) << ec.message();
  return folder;
}

// A folder below dir whose database path is exactly length bytes long.
std::string FolderWithDatabasePath(const std::string& dir, std::size_t length) {
  std::size_t left = length - dir.size() - std::strlen(kDefaultDatabaseFile);  // with the closing '/'
  std::string name;
  while (left > 201) {
    const std::size_t part = left == 202 ? 199 : 200;  // never an empty last part
    name += std::string(part, 'p') + "/";
    left -= part + 1;
  }
  name += std::string(left - 1, 'p');
  return MakeFolder(dir, name);
}

using DataSourceTest = ScratchDirectoryTest;

// Started in such a folder, the program makes and finds its database in that
// folder and nowhere else, and odbc.ini holds the folder name as it is.
TEST(DataSourceFolderNames, SyntaxCharactersInTheStartFolderAreData) {
  const char* names[] = {
      "a;b",
      "x;Driver=evil.so;NoCreat=0",
      "a=b",
      "{braced}",
      "a}b{c",
      "it's",
      "say \"hi\"",
      " blanks around ",
      "[DirEdozIDI]",
      "a[b]c",
      "#hash",
      ";semicolon first",
      "中文目录",
      "a?b",
      "mixed; {x}=\"y\" [z] #w '中'",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const ScratchDirectory scratchDirectory;
    const std::string& scratch = scratchDirectory.Path();
    ASSERT_FALSE(scratch.empty());
    const std::string folder = MakeFolder(scratch, name);
    ASSERT_EQ(chdir(folder.c_str()), 0);

    std::string out, err;
    ASSERT_EQ(RunUsersCli({"init", "--admin", "boss"}, {"pw"}, &out, &err), 0) << err;
    EXPECT_EQ(ReadFile(scratch + "odbc.ini"), DefaultSection(folder));
    EXPECT_EQ(FilesBelow(scratch),
              (std::set<std::string>{folder + "DBBase.db", scratch + "odbc.ini", scratch + "odbc.ini.lock"}));

    // Found again: listed by a new run (which registers anew, the same), and
    // a login through the data source.
    ASSERT_EQ(RunUsersCli({"list"}, {}, &out, &err), 0) << err;
    EXPECT_EQ(out, "1\t管理员\tboss\n");
    EXPECT_EQ(ReadFile(scratch + "odbc.ini"), DefaultSection(folder));
    ScriptedUiServices ui;
    ui.ExpectDialog("CLoginDlg", [](ModalDialog& dialog) {
      static_cast<LoginDialog&>(dialog).password = "pw";
      return kDialogOk;
    });
    const auto user = RunLoginLoop(ui, {});
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, "boss");
  }
}

// What odbc.ini or the SQLite driver cannot give back as it is: refused with
// the reason, nothing registered, no database made.
TEST(DataSourceFolderNames, FoldersTheDataSourceFileCannotHoldAreRefused) {
  struct Case {
    const char* name;
    std::string folder;  // below the scratch directory; empty: the too-long one
    const char* reason;  // part of the message
  };
  const Case cases[] = {
      {"line break", "x\n[Evil]\nDriver=evil.so", "control character"},
      {"carriage return", "x\rDriver=evil.so", "control character"},
      {"tab", "a\tb", "control character"},
      {"database path one byte longer than SQLite opens", "", "SQLite opens at most 504"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDirectory scratchDirectory;
    const std::string& scratch = scratchDirectory.Path();
    ASSERT_FALSE(scratch.empty());
    const std::string folder =
        c.folder.empty() ? FolderWithDatabasePath(scratch, kMaxSqliteDatabasePath + 1) : MakeFolder(scratch, c.folder);
    ASSERT_EQ(chdir(folder.c_str()), 0);

    std::string why;
    EXPECT_EQ(RegisterDataSource(folder, &why), 0);
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    std::string err;
    EXPECT_EQ(RunUsersCli({"init", "--admin", "boss"}, {"pw"}, nullptr, &err), 1);
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_TRUE(FilesBelow(scratch).empty()) << "nothing is written, no database made";
  }
}

TEST_F(DataSourceTest, TheLongestDatabasePathSQLiteOpensWorks) {
  const std::string folder = FolderWithDatabasePath(dir_, kMaxSqliteDatabasePath);
  ASSERT_EQ((folder + "DBBase.db").size(), kMaxSqliteDatabasePath);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  std::string out, err;
  ASSERT_EQ(RunUsersCli({"init", "--admin", "boss"}, {"pw"}, &out, &err), 0) << err;
  ASSERT_EQ(RunUsersCli({"list"}, {}, &out, &err), 0) << err;
  EXPECT_EQ(out, "1\t管理员\tboss\n");
  EXPECT_EQ(FilesBelow(dir_), (std::set<std::string>{folder + "DBBase.db", dir_ + "odbc.ini", dir_ + "odbc.ini.lock"}));
}

TEST_F(DataSourceTest, RegistrationWritesTheSectionWholeAndLeavesOthersAlone) {
  // An earlier registration with a key of its own, and another program's data source.
  std::ofstream(dir_ + "odbc.ini") << "[Other]\nDriver=PostgreSQL Unicode\nServername=h\n\n"
                                   << "[DirEdozIDI]\nDriver=SQLite3\nServername=stale\nDatabase=/elsewhere.db\n\n";
  ASSERT_NE(RegisterDataSource(dir_), 0);
  EXPECT_EQ(ReadFile(dir_ + "odbc.ini"), "[Other]\nDriver=PostgreSQL Unicode\nServername=h\n\n" + DefaultSection(dir_));
  // Registration never makes the database: that is the installation's job.
  EXPECT_FALSE(fs::exists(dir_ + "DBBase.db"));
  ASSERT_NE(RegisterDataSource(dir_), 0);
  EXPECT_EQ(ReadFile(dir_ + "odbc.ini"), "[Other]\nDriver=PostgreSQL Unicode\nServername=h\n\n" + DefaultSection(dir_));
}

// The file is replaced only when the entry is missing or differs; every
// byte of the other sections (comments, blanks, CR LF line ends) stays, and
// the entry keeps its place among them.
TEST_F(DataSourceTest, RegistrationRewritesOnlyAnEntryThatDiffersAndKeepsEveryOtherByte) {
  const std::string before =
      "; kept comment\r\n[Other]\r\nDriver = PostgreSQL Unicode\r\n# note\r\nServername=h\r\n\r\n";
  const std::string after = "[Third]\nDriver=x\n  key   =  spaced  \n";
  const struct {
    const char* name;
    std::string section;
  } cases[] = {
      {"stale keys", "[DirEdozIDI]\nDriver=SQLite3\nServername=stale\n\n"},
      {"the name in other letter case, twice", "[diredozidi]\nDriver=SQLite3\n[DirEdozIDI]\n" + DefaultSection(dir_)},
      {"right keys, one more", DefaultSection(dir_).substr(0, DefaultSection(dir_).size() - 1) + "Extra=1\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir_ + "odbc.ini", std::ios::binary) << before << c.section << after;
    ASSERT_NE(RegisterDataSource(dir_), 0);
    EXPECT_EQ(ReadFile(dir_ + "odbc.ini"), before + DefaultSection(dir_) + after);
  }
  // Up to date: not written again (the same file, untouched).
  struct stat first {};
  ASSERT_EQ(stat((dir_ + "odbc.ini").c_str(), &first), 0);
  ASSERT_NE(RegisterDataSource(dir_), 0);
  struct stat again {};
  ASSERT_EQ(stat((dir_ + "odbc.ini").c_str(), &again), 0);
  EXPECT_EQ(first.st_ino, again.st_ino);
  EXPECT_EQ(ReadFile(dir_ + "odbc.ini"), before + DefaultSection(dir_) + after);

  // A link to the file stays a link; the file it names gets the entry.
  std::error_code ec;
  fs::remove(dir_ + "odbc.ini", ec);
  const std::string target = MakeFolder(dir_, "dotfiles") + "odbc.ini";
  std::ofstream(target, std::ios::binary) << before;
  fs::create_symlink(target, dir_ + "odbc.ini", ec);
  ASSERT_FALSE(ec) << ec.message();
  ASSERT_NE(RegisterDataSource(dir_), 0);
  EXPECT_TRUE(fs::is_symlink(dir_ + "odbc.ini"));
  EXPECT_EQ(ReadFile(target), before + DefaultSection(dir_));
}

// Programs started together share odbc.ini: each finds its data source, the
// other program's section is never lost and the file never left half
// written, also while starts from two folders keep changing the entry.
TEST_F(DataSourceTest, StartsAtTheSameMomentShareTheFile) {
  const std::string other = "[Other]\nDriver=PostgreSQL Unicode\nServername=h\n\n";
  const std::string second = MakeFolder(dir_, "second");
  for (const std::string& folder : {second, dir_}) {
    ASSERT_EQ(chdir(folder.c_str()), 0);
    ASSERT_EQ(RunUsersCli({"init", "--admin", "boss"}, {"pw"}), 0);
  }
  constexpr int kRounds = 5;
  constexpr int kStarts = 4;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::ofstream(dir_ + "odbc.ini") << other;  // the entry missing: the first starts write it
    const std::vector<int> lists = RaceInProcesses(kStarts, [](int) {
      std::string out;
      return RunUsersCli({"list"}, {}, &out) == 0 && out == "1\t管理员\tboss\n" ? 0 : 1;
    });
    EXPECT_EQ(lists, std::vector<int>(kStarts, 0));
    EXPECT_EQ(ReadFile(dir_ + "odbc.ini"), other + DefaultSection(dir_));

    // Each start changes the entry the one before it wrote.
    const std::vector<int> flips = RaceInProcesses(kStarts, [&](int i) {
      const std::string& folder = i % 2 ? second : dir_;
      std::string why;
      return RegisterDataSource(folder, &why) != 0 ? 0 : (std::fprintf(stderr, "%s\n", why.c_str()), 1);
    });
    EXPECT_EQ(flips, std::vector<int>(kStarts, 0));
    const std::string file = ReadFile(dir_ + "odbc.ini");
    EXPECT_TRUE(file == other + DefaultSection(dir_) || file == other + DefaultSection(second)) << file;
  }
}

TEST_F(DataSourceTest, SharedStoreSectionNamesDriverAndAttributes) {
  Profile settings(dir_ + "Ocularis.ini");
  ASSERT_TRUE(settings.WriteString("USERDB", "DRIVER", "PostgreSQL Unicode"));
  ASSERT_TRUE(settings.WriteString("USERDB", "ATTRIBUTES", "Servername=db.local; Port=5433;Database=a{b}=c"));
  ASSERT_NE(RegisterDataSource(dir_), 0);
  EXPECT_EQ(ReadFile(dir_ + "odbc.ini"),
            "[DirEdozIDI]\nDriver=PostgreSQL Unicode\nDESCRIPTION=qvt support source\nServername=db.local\n"
            "Port=5433\nDatabase=a{b}=c\n\n");
}

TEST_F(DataSourceTest, RefusedSettingsFailTheRegistration) {
  struct Case {
    const char* name;
    const char* driver;
    std::string attributes;
  };
  const Case cases[] = {
      {"driver not installed", "No Such Driver", "Database=x"},
      {"password in the settings", "PostgreSQL Unicode", "Servername=h;PWD=secret"},
      {"password by its long key", "PostgreSQL Unicode", "password=secret"},
      {"another driver library smuggled in", "PostgreSQL Unicode", "Driver=/tmp/x.so"},
      {"a key read back as a section", "PostgreSQL Unicode", "[Evil]=secret"},
      {"a key given twice", "PostgreSQL Unicode", "Port=1;port=secret"},
  };
  for (const Case& c : cases) {
    Profile settings(dir_ + "Ocularis.ini");
    ASSERT_TRUE(settings.WriteString("USERDB", "DRIVER", c.driver));
    ASSERT_TRUE(settings.WriteString("USERDB", "ATTRIBUTES", c.attributes));
    std::string why;
    EXPECT_EQ(RegisterDataSource(dir_, &why), 0) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
    EXPECT_EQ(ReadFile(dir_ + "odbc.ini").find("secret"), std::string::npos) << c.name;
  }
}

// The entry rules against unixODBC itself: what they accept comes back from
// odbc.ini as written; what they refuse for the file's sake it loses.
TEST_F(DataSourceTest, EntryRulesMatchWhatUnixOdbcGivesBack) {
  struct Case {
    const char* name;
    std::string key, value;
    bool accepted;
  };
  const std::string longest(kMaxDataSourceLine - 2, 'v');  // "K=" and the value
  const Case cases[] = {
      {"syntax characters", "Database", "/a;b=c{d}'e\"f[g]#h ;i 中", true},
      {"empty", "UID", "", true},
      {"the longest line", "K", longest, true},
      {"leading blank", "K", " /a", false},
      {"trailing blank", "K", "/a ", false},
      {"line break", "K", "/a\nb", false},
      // The reader takes 999 bytes at a time: the rest of the line is read
      // as a line of its own, here a second "Driver".
      {"a line longer than the reader's", std::string(20, 'K'), std::string(999 - 21, 'v') + "Driver=x", false},
      {"a key read back as a section", "[K", "v", false},
  };
  ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
  for (const Case& c : cases) {
    EXPECT_EQ(!DataSourceEntryProblem(c.key, c.value), c.accepted) << c.name;
    ASSERT_TRUE(SQLWritePrivateProfileString("Probe", c.key.c_str(), c.value.c_str(), "odbc.ini")) << c.name;
    std::vector<char> back(4096, '\0');
    SQLGetPrivateProfileString("Probe", c.key.c_str(), "", back.data(), static_cast<int>(back.size()), "odbc.ini");
    EXPECT_EQ(back.data() == c.value, c.accepted) << c.name << ": read back " << back.data();
  }
  SQLSetConfigMode(ODBC_BOTH_DSN);
}

}  // namespace
