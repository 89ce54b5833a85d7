/*
 * Tests the settings-file layer at two levels: IniDocument, which parses bytes into lines, answers
 * lookups and writes keys, and Profile, which reads and writes typed values in a file on disk.
 * IniDocument must serialize every untouched line byte for byte. PlainIni, a plain line-scanning
 * reference, runs beside IniDocument on random files, and every Find, Set and Serialize must agree
 * with it. The Profile tests each use a fresh temporary folder. They check GBK bytes on disk
 * against UTF-8 in memory, value truncation, malformed files, failed writes, and several forked
 * processes writing the same file.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "platform/text_encoding.h"

namespace fs = std::filesystem;

namespace {

// Makes a unique folder under the system temp directory with mkdtemp, which fills in the XXXXXX
// inside the writable buffer of tmpl, and removes the folder with its contents when the test ends.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "profile-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    // Owner permissions come back first because FailedWritesLeaveTheOldFileIntact leaves the
    // folder read-only, and remove_all could not delete its entries otherwise. The error_code
    // overloads keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Reads raw bytes in binary mode, so CR LF pairs reach the comparison unchanged.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is flushed and closed at the end of the statement, so the bytes are on disk
// before the next line reads them.
void WriteFile(const fs::path& p, std::string_view content) { std::ofstream(p, std::ios::binary) << content; }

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

// NUL, 0xff, lone CRs and stray brackets must round-trip too. The explicit length 12 keeps the
// leading NUL in the string.
TEST(IniDocument, ParseAndSerializeKeepEveryByte) {
  EXPECT_EQ(IniDocument::Parse(kOddFile).Serialize(), kOddFile);
  const std::string junk("\x00\xff[\r\r\n=\n\n]]\x01", 12);
  EXPECT_EQ(IniDocument::Parse(junk).Serialize(), junk);
}

// Both names are trimmed and compared without case, and values come back trimmed. A key before the
// first section, a line with no '=' and an absent section all give no value.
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

// A replace rewrites only the matched line, as the key's spelling from the file, then '=', then
// the value, with no blanks. An append goes after the section's last non-blank line. In kOddFile
// that line is '[broken section', which has no ']' and so stays inside Coordinate. A last line
// with no line end gets CR LF first, and an unknown section is added at the end.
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
       "no equals sign here\r\nunknown=kept\n[broken "
       "section\r\n\r\n[SYSTEM]\r\nDEFPENWIDTH=3\r\n[AUTOCAP]\r\nID=X\r\n"},
  };
  // Each case starts from a freshly parsed copy, so one write never shows in the next case's
  // expectation.
  for (const Case& c : cases) {
    IniDocument doc = IniDocument::Parse(kOddFile);
    doc.Set(c.section, c.key, "X");
    EXPECT_EQ(doc.Serialize(), c.expected) << c.name;
  }
  // Each CR and each LF in a value becomes a space, so a value can never start a new line:
  // "line\r\nbreak" gets two spaces.
  IniDocument empty;
  empty.Set("A", "B", "line\r\nbreak=injected");
  EXPECT_EQ(empty.Serialize(), "[A]\r\nB=line  break=injected\r\n");
}

namespace {

// The rules of the file written plainly, line by line, as a reference for the
// indexed document: every lookup and write scans the lines.
class PlainIni {
 public:
  // Splits at each LF, keeping CR LF or LF as the line's end. A last line with no LF keeps an
  // empty eol, and empty input gives no lines.
  explicit PlainIni(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t nl = bytes.find('\n');
      Line line;
      if (nl == std::string_view::npos) {
        line.text = bytes;
        bytes = {};
      } else {
        // Only a CR directly before the LF counts as line end. Input "\r\r\n" gives text "\r" with
        // eol "\r\n".
        const bool crlf = nl > 0 && bytes[nl - 1] == '\r';
        line.text = bytes.substr(0, crlf ? nl - 1 : nl);
        line.eol = crlf ? "\r\n" : "\n";
        bytes.remove_prefix(nl + 1);
      }
      lines_.push_back(line);
    }
  }
  std::string Serialize() const {
    std::string out;
    for (const Line& l : lines_) out += l.text + l.eol;
    return out;
  }
  // Only the first header with a matching name is searched, and within it the first matching key
  // line answers.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const {
    const auto span = Section(Trim(section));
    if (!span) return std::nullopt;
    for (std::size_t i = span->first + 1; i < span->second; ++i)
      if (const auto kv = Key(lines_[i].text); kv && Same(kv->first, Trim(key))) return kv->second;
    return std::nullopt;
  }
  // Names are trimmed once here, so the written key and a new header carry no outer blanks.
  void Set(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section), key = Trim(key);
    std::string stored(value);
    for (char& c : stored)
      if (c == '\r' || c == '\n') c = ' ';
    if (const auto span = Section(section)) {
      for (std::size_t i = span->first + 1; i < span->second; ++i)
        if (const auto kv = Key(lines_[i].text); kv && Same(kv->first, key)) {
          // The key keeps the spelling found in the file, with its surrounding blanks dropped: "
          // ScaleNum = 2.7  " becomes "ScaleNum=X".
          lines_[i].text = kv->first + "=" + stored;
          return;
        }
      // Walking back from the section's end steps over blank lines, so the new key follows the
      // last non-blank line and the blanks stay before the next header. The loop never passes the
      // header itself.
      std::size_t at = span->second;
      while (at > span->first + 1 && Trim(lines_[at - 1].text).empty()) --at;
      // at - 1 is at least the header line, so the index is valid. Adding a line end keeps the
      // inserted key from joining that line.
      if (lines_[at - 1].eol.empty()) lines_[at - 1].eol = "\r\n";
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::string(key) + "=" + stored, "\r\n"});
      return;
    }
    // A new section goes last. A final line with no line end gets one first, as when the file ends
    // in "DEFPENWIDTH=3".
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = "\r\n";
    lines_.push_back({"[" + std::string(section) + "]", "\r\n"});
    lines_.push_back({std::string(key) + "=" + stored, "\r\n"});
  }

 private:
  struct Line {
    std::string text, eol;
  };
  // Spaces and tabs go from both ends, CR only from the end, so a stray CR before a line end never
  // becomes part of a name or value.
  static std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
  }
  // Strings of different lengths never match. Otherwise bytes are compared through tolower on
  // unsigned char, so negative chars are never passed to it.
  static bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  }
  // A header is a trimmed line that starts with '[' and contains ']' anywhere. The name is the
  // trimmed text up to the first ']': "[[x]]" names "[x", and "[open" is no header.
  static std::optional<std::string> Name(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[' || line.find(']') == std::string_view::npos) return std::nullopt;
    return std::string(Trim(line.substr(1, line.find(']') - 1)));
  }
  // Splits at the first '=': "a=b = v" is key "a" with value "b = v". Lines starting with ';' or
  // '[' are never keys, even when they contain '='.
  static std::optional<std::pair<std::string, std::string>> Key(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '[' || line.find('=') == std::string_view::npos)
      return std::nullopt;
    const std::size_t eq = line.find('=');
    return std::pair{std::string(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1)))};
  }
  // Returns the header index and the index of the next header or the end, so key lines lie
  // strictly between the two.
  std::optional<std::pair<std::size_t, std::size_t>> Section(std::string_view name) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const auto n = Name(lines_[i].text);
      if (!n || !Same(*n, name)) continue;
      std::size_t end = i + 1;
      while (end < lines_.size() && !Name(lines_[end].text)) ++end;
      return std::pair{i, end};
    }
    return std::nullopt;
  }
  std::vector<Line> lines_;
};

}  // namespace

// Random files from a small alphabet of names, blanks, comments, brackets and
// line ends, and random reads and writes: the indexed document answers and
// writes exactly as the plain reference does.
TEST(IniDocument, AgreesWithThePlainLineByLineRules) {
  // The fixed seed makes every run produce the same files and operations, so a file printed by a
  // failed assertion can be reproduced.
  std::mt19937 rng(12345);
  auto pick = [&](std::initializer_list<const char*> list) {
    return std::string(*(list.begin() + std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(rng)));
  };
  // The names cover case and blank variants, an empty name, and names holding '=' or brackets, to
  // reach the trimming, matching and refusal rules.
  auto name = [&] { return pick({"a", "A", "b", " a", "B ", "cd", "Cd", "a=b", "", "[x]"}); };
  for (int round = 0; round < 400; ++round) {
    std::string file;
    const int lines = std::uniform_int_distribution<int>(0, 12)(rng);
    for (int i = 0; i < lines; ++i) {
      const int kind = std::uniform_int_distribution<int>(0, 6)(rng);
      if (kind == 0)
        file += "[" + name() + "]";
      else if (kind == 1)
        file += name() + "=" + pick({"1", " 2 ", "", "x=y"});
      else if (kind == 2)
        file += pick({"", " ", "\t", "\r"});
      else if (kind == 3)
        file += pick({"; c", ";a=1", "[open", "]"});
      else
        file += name() + " = " + pick({"v", "w "});
      // Every line but the last gets a line end. The last gets one half the time, so files with
      // and without a final line end both occur.
      if (i + 1 < lines || std::uniform_int_distribution<int>(0, 1)(rng)) file += pick({"\r\n", "\n"});
    }
    IniDocument doc = IniDocument::Parse(file);
    PlainIni plain(file);
    ASSERT_EQ(doc.Serialize(), plain.Serialize()) << file;
    const int ops = std::uniform_int_distribution<int>(0, 8)(rng);
    for (int i = 0; i < ops; ++i) {
      const std::string section = name(), key = name();
      // Only names the file can hold are written (see WritesRefuseNamesTheFileCannotHold).
      const bool storable = section.find_first_of("[]") == std::string::npos && key.find('=') == std::string::npos &&
                            key.find('[') == std::string::npos;
      // About one operation in three writes before it reads.
      if (storable && std::uniform_int_distribution<int>(0, 2)(rng) == 0) {
        const std::string value = pick({"1", "two", "a\r\nb", ""});
        doc.Set(section, key, value);
        plain.Set(section, key, value);
      }
      const auto found = doc.Find(section, key);
      const auto expected = plain.Find(section, key);
      ASSERT_EQ(found.has_value(), expected.has_value()) << file << " [" << section << "] " << key;
      if (found) {
        ASSERT_EQ(std::string(*found), *expected);
      }
    }
    // After all writes, both documents must produce identical bytes, including where each new line
    // landed.
    ASSERT_EQ(doc.Serialize(), plain.Serialize()) << file;
  }
}

// A name that would read back as something else is not written at all: a
// key with "=" or starting with "[" or ";", a section with "]" or a line end.
TEST(IniDocument, WritesRefuseNamesTheFileCannotHold) {
  // Every write below is refused, so the serialized bytes must equal the original file.
  const std::string file = "[A]\r\nk=1\r\n";
  IniDocument doc = IniDocument::Parse(file);
  for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
           {"A", "x=y"}, {"A", "[B]"}, {"A", ";c"}, {"A", "a\nb"}, {"B]", "k"}, {"[B", "k"}, {"B\r\n[C", "k"}})
    doc.Set(section, key, "2");
  EXPECT_EQ(doc.Serialize(), file);
}

// Only a leading decimal number after blanks and an optional sign is read. "2.7" gives 2 and
// "0x10" gives 0, no digits gives 0, and values out of range clamp to the type's limits.
TEST(ProfileNumbers, IntegersAndDecimalsReadTheirPrefix) {
  struct IntCase {
    std::string_view text;
    int value;
  } ints[] = {{"2.7", 2},
              {"abc", 0},
              {"", 0},
              {" -12x", -12},
              {"+7", 7},
              {"0x10", 0},
              {"99999999999", INT_MAX},
              {"-99999999999", INT_MIN},
              {"-", 0}};
  for (const auto& c : ints) EXPECT_EQ(ParseProfileInt(c.text), c.value) << c.text;
  EXPECT_EQ(ParseProfileInt64("4294967295"), 4294967295LL);
  EXPECT_EQ(ParseProfileInt64("-99999999999999999999999"), LLONG_MIN);

  // Only '.' is a decimal point, so ",5" gives 0. Exponents are read, and trailing text is
  // ignored.
  struct DoubleCase {
    std::string_view text;
    double value;
  } doubles[] = {{"0.520000", 0.52}, {"  1.5e3xyz", 1500}, {"", 0}, {"abc", 0}, {"-2.5", -2.5},
                 {",5", 0},          {".25", 0.25}};
  for (const auto& c : doubles) EXPECT_EQ(ParseProfileDouble(c.text), c.value) << c.text;
  EXPECT_EQ(FormatProfileDouble(0.52), "0.520000");
  EXPECT_EQ(FormatProfileDouble(-1.0 / 3), "-0.333333");
}

// Reading alone must never create the file.
TEST(Profile, MissingFileReadsDefaultsAndCreatesNothing) {
  TempDir dir;
  const Profile p(dir.path() / "Ocularis.ini");
  EXPECT_EQ(p.ReadString("AUTOCAP", "PRENAME", "AutoPic"), "AutoPic");
  EXPECT_EQ(p.ReadInt("SYSTEM", "DEFCAPDEVICE", 1), 1);
  EXPECT_EQ(p.ReadDouble("COORDINATE", "XSCALE", 0.0), 0.0);
  EXPECT_FALSE(fs::exists(p.Path()));
}

// Writing into the hand-edited file changes only the DEFPENWIDTH value. Because the file lacks a
// final line end, the expected bytes are kOddFile minus its last character "3", plus the new
// number.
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

// The value on disk is the name converted to GBK, not its UTF-8 bytes, and reading converts it
// back.
TEST(Profile, TextIsGbkOnDiskAndUtf8InMemory) {
  TempDir dir;
  Profile p(dir.path() / "Ocularis.ini");
  const std::string name = "X10 物镜";
  ASSERT_TRUE(p.WriteString("SCALELIST0", "NAME", name));
  EXPECT_EQ(ReadFile(p.Path()), "[SCALELIST0]\r\nNAME=X10 \xce\xef\xbe\xb5\r\n");
  EXPECT_EQ(p.ReadString("SCALELIST0", "NAME", ""), name);

  // Not valid GBK: read back as its bytes.
  WriteFile(p.Path(), "[S]\r\nK=ab\x81\r\n");
  // A lone 0x81 at the end is not valid GBK, so the value's bytes come back unconverted.
  EXPECT_EQ(p.ReadString("S", "K", ""), "ab\x81");
}

// 300 bytes are cut to 255. Then 254 'y' followed by a two-byte character would end on its lead
// byte at 255, so that byte is dropped and 254 remain.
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

// A 1 MiB line with no '=', control and 0xff bytes, and an unclosed header must not stop the
// reads. The length 23 keeps the embedded NUL.
TEST(Profile, MalformedFilesReadAsTheRulesSay) {
  TempDir dir;
  Profile p(dir.path() / "a.ini");
  WriteFile(p.Path(),
            "[S]\r\n" + std::string(1 << 20, 'k') + std::string("\r\nK=1\r\n\x00\x01\xff=\x02\r\n[T\r\nX=5\r\n", 23));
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

// Two programs (or windows of two programs) saving their settings at once:
// every key each of them wrote is in the file afterwards.
TEST(Profile, WritersInSeveralProcessesKeepEachOthersKeys) {
  TempDir dir;
  const fs::path path = dir.path() / "Ocularis.ini";
  constexpr int kWriters = 4, kKeys = 40;
  std::vector<pid_t> children;
  // Each child writes its own section, so a lost key means one process's write replaced the file
  // without another's keys. _exit keeps the child from running the test framework's exit handlers.
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Profile p(path);
      bool ok = true;
      for (int k = 0; k < kKeys; ++k)
        ok = p.WriteInt("W" + std::to_string(w), "K" + std::to_string(k), w * 1000 + k) && ok;
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // A key counts as missing when its value is not w * 1000 + k. With 4 writers of 40 keys, 160
  // values must all be present, and the final count of 1 shows no temporary file remains.
  const Profile p(path);
  int missing = 0;
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k)
      missing += p.ReadInt("W" + std::to_string(w), "K" + std::to_string(k), -1) != w * 1000 + k;
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Profile, FailedWritesLeaveTheOldFileIntact) {
  TempDir dir;
  Profile missing(dir.path() / "no-such-folder" / "a.ini");
  EXPECT_FALSE(missing.WriteInt("S", "K", 1));

  // Root can write into read-only folders, so the rest would not fail there.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  Profile p(dir.path() / "a.ini");
  ASSERT_TRUE(p.WriteInt("S", "K", 1));
  const std::string before = ReadFile(p.Path());
  // With the folder read and execute only, no file can be created in it, so the second write fails
  // and the old content must remain.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(p.WriteInt("S", "K", 2));
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(ReadFile(p.Path()), before);
}
