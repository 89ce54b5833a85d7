#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "platform/profile.h"
#include "platform/text_encoding.h"

namespace fs = std::filesystem;

namespace {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "profile-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, std::string_view content) {
  std::ofstream(p, std::ios::binary) << content;
}

// A file with everything a hand-edited settings file may hold.
constexpr std::string_view kOddFile =
    "; written by hand\r\n"
    "orphan=before any section\r\n"
    "\r\n"
    "[ Coordinate ]\r\n"
    "  ScaleNum = 2.7  \r\n"
    "no equals sign here\r\n"
    "unknown=kept\n"
    "[broken section\r\n"
    "\r\n"
    "[SYSTEM]\r\n"
    "DEFPENWIDTH=3";

}  // namespace

TEST(IniDocument, ParseAndSerializeKeepEveryByte) {
  EXPECT_EQ(IniDocument::Parse(kOddFile).Serialize(), kOddFile);
  const std::string junk("\x00\xff[\r\r\n=\n\n]]\x01", 12);
  EXPECT_EQ(IniDocument::Parse(junk).Serialize(), junk);
}

TEST(IniDocument, NamesCompareWithoutCaseAndBlanks) {
  const IniDocument doc = IniDocument::Parse(kOddFile);
  EXPECT_EQ(doc.Find("COORDINATE", "SCALENUM"), "2.7");
  EXPECT_EQ(doc.Find("coordinate", " scalenum "), "2.7");
  EXPECT_EQ(doc.Find("system", "DefPenWidth"), "3");
  EXPECT_EQ(doc.Find("COORDINATE", "unknown"), "kept");
  EXPECT_FALSE(doc.Find("COORDINATE", "no equals sign here"));
  EXPECT_FALSE(doc.Find("", "orphan"));
  EXPECT_FALSE(doc.Find("MISSING", "SCALENUM"));
}

TEST(IniDocument, WritesReplaceInPlaceOrAppend) {
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    std::string_view expected;
  } cases[] = {
      {"replace keeps every other line", "coordinate", "SCALENUM",
       "; written by hand\r\norphan=before any section\r\n\r\n[ Coordinate ]\r\nScaleNum=X\r\n"
       "no equals sign here\r\nunknown=kept\n[broken section\r\n\r\n[SYSTEM]\r\nDEFPENWIDTH=3"},
      {"append after the section's last non-blank line", "COORDINATE", "NEWKEY",
       "; written by hand\r\norphan=before any section\r\n\r\n[ Coordinate ]\r\n  ScaleNum = 2.7  \r\n"
       "no equals sign here\r\nunknown=kept\n[broken section\r\nNEWKEY=X\r\n\r\n[SYSTEM]\r\nDEFPENWIDTH=3"},
      {"append to a last line without line end", "SYSTEM", "DEFCAPDEVICE",
       "; written by hand\r\norphan=before any section\r\n\r\n[ Coordinate ]\r\n  ScaleNum = 2.7  \r\n"
       "no equals sign here\r\nunknown=kept\n[broken section\r\n\r\n[SYSTEM]\r\nDEFPENWIDTH=3\r\nDEFCAPDEVICE=X\r\n"},
      {"new section at the end", "AUTOCAP", "ID",
       "; written by hand\r\norphan=before any section\r\n\r\n[ Coordinate ]\r\n  ScaleNum = 2.7  \r\n"
       "no equals sign here\r\nunknown=kept\n[broken section\r\n\r\n[SYSTEM]\r\nDEFPENWIDTH=3\r\n[AUTOCAP]\r\nID=X\r\n"},
  };
  for (const Case& c : cases) {
    IniDocument doc = IniDocument::Parse(kOddFile);
    doc.Set(c.section, c.key, "X");
    EXPECT_EQ(doc.Serialize(), c.expected) << c.name;
  }
  IniDocument empty;
  empty.Set("A", "B", "line\r\nbreak=injected");
  EXPECT_EQ(empty.Serialize(), "[A]\r\nB=line  break=injected\r\n");
}

TEST(ProfileNumbers, IntegersAndDecimalsReadTheirPrefix) {
  struct IntCase {
    std::string_view text;
    int value;
  } ints[] = {{"2.7", 2},  {"abc", 0},          {"", 0},          {" -12x", -12},      {"+7", 7},
              {"0x10", 0}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"-", 0}};
  for (const auto& c : ints) EXPECT_EQ(ParseProfileInt(c.text), c.value) << c.text;
  EXPECT_EQ(ParseProfileInt64("4294967295"), 4294967295LL);
  EXPECT_EQ(ParseProfileInt64("-99999999999999999999999"), LLONG_MIN);

  struct DoubleCase {
    std::string_view text;
    double value;
  } doubles[] = {{"0.520000", 0.52}, {"  1.5e3xyz", 1500}, {"", 0}, {"abc", 0}, {"-2.5", -2.5}, {",5", 0}, {".25", 0.25}};
  for (const auto& c : doubles) EXPECT_EQ(ParseProfileDouble(c.text), c.value) << c.text;
  EXPECT_EQ(FormatProfileDouble(0.52), "0.520000");
  EXPECT_EQ(FormatProfileDouble(-1.0 / 3), "-0.333333");
}

TEST(Profile, MissingFileReadsDefaultsAndCreatesNothing) {
  TempDir dir;
  const Profile p(dir.path() / "Ocularis.ini");
  EXPECT_EQ(p.ReadString("AUTOCAP", "PRENAME", "AutoPic"), "AutoPic");
  EXPECT_EQ(p.ReadInt("SYSTEM", "DEFCAPDEVICE", 1), 1);
  EXPECT_EQ(p.ReadDouble("COORDINATE", "XSCALE", 0.0), 0.0);
  EXPECT_FALSE(fs::exists(p.Path()));
}

TEST(Profile, WritesCreateTheFileWithCrLfAndKeepOtherLines) {
  TempDir dir;
  Profile p(dir.path() / "Ocularis.ini");
  ASSERT_TRUE(p.WriteInt("SYSTEM", "DEFCAPDEVICE", 2));
  ASSERT_TRUE(p.WriteDouble("COORDINATE", "XSCALE", 0.52));
  EXPECT_EQ(ReadFile(p.Path()), "[SYSTEM]\r\nDEFCAPDEVICE=2\r\n[COORDINATE]\r\nXSCALE=0.520000\r\n");

  WriteFile(p.Path(), kOddFile);
  ASSERT_TRUE(p.WriteUnsigned("system", "defpenwidth", 4294967295u));
  EXPECT_EQ(ReadFile(p.Path()), std::string(kOddFile.substr(0, kOddFile.size() - 1)) + "4294967295");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Profile, TextIsGbkOnDiskAndUtf8InMemory) {
  TempDir dir;
  Profile p(dir.path() / "Ocularis.ini");
  const std::string name = "X10 物镜";
  ASSERT_TRUE(p.WriteString("SCALELIST0", "NAME", name));
  EXPECT_EQ(ReadFile(p.Path()), "[SCALELIST0]\r\nNAME=X10 \xce\xef\xbe\xb5\r\n");
  EXPECT_EQ(p.ReadString("SCALELIST0", "NAME", ""), name);

  // Not valid GBK: read back as its bytes.
  WriteFile(p.Path(), "[S]\r\nK=ab\x81\r\n");
  EXPECT_EQ(p.ReadString("S", "K", ""), "ab\x81");
}

TEST(Profile, TextValuesAreCutTo255Bytes) {
  TempDir dir;
  Profile p(dir.path() / "a.ini");
  WriteFile(p.Path(), "[S]\r\nK=" + std::string(300, 'x') + "\r\n");
  EXPECT_EQ(p.ReadString("S", "K", ""), std::string(255, 'x'));
  // A double-byte character cut in half loses its dangling lead byte.
  std::string gbk = std::string(254, 'y') + "\xce\xef";
  WriteFile(p.Path(), "[S]\r\nK=" + gbk + "\r\n");
  EXPECT_EQ(p.ReadString("S", "K", ""), std::string(254, 'y'));
}

TEST(Profile, MalformedFilesReadAsTheRulesSay) {
  TempDir dir;
  Profile p(dir.path() / "a.ini");
  WriteFile(p.Path(), "[S]\r\n" + std::string(1 << 20, 'k') + std::string("\r\nK=1\r\n\x00\x01\xff=\x02\r\n[T\r\nX=5\r\n", 23));
  EXPECT_EQ(p.ReadInt("S", "K", 9), 1);
  EXPECT_EQ(p.ReadInt("S", "X", 9), 5);  // "[T" is no section line
  ASSERT_TRUE(p.WriteInt("S", "K", 2));
  EXPECT_EQ(p.ReadInt("S", "K", 9), 2);

  // A folder where the file should be: defaults, and writes fail.
  Profile folder(dir.path());
  EXPECT_EQ(folder.ReadInt("S", "K", 9), 9);
  EXPECT_FALSE(folder.WriteInt("S", "K", 1));
  EXPECT_TRUE(fs::is_directory(dir.path()));
}

TEST(Profile, FailedWritesLeaveTheOldFileIntact) {
  TempDir dir;
  Profile missing(dir.path() / "no-such-folder" / "a.ini");
  EXPECT_FALSE(missing.WriteInt("S", "K", 1));

  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  Profile p(dir.path() / "a.ini");
  ASSERT_TRUE(p.WriteInt("S", "K", 1));
  const std::string before = ReadFile(p.Path());
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(p.WriteInt("S", "K", 2));
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(ReadFile(p.Path()), before);
}
