#include "platform/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Only the folder's own things: a plain file, a folder, a FIFO, links.
struct Fixture {
  TempDir dir{"regular-file"};
  Fixture() {
    WriteFileBytes(dir / "file", "0123456789");
    WriteFileBytes(dir / "empty", "");
    fs::create_directory(dir / "folder");
    mkfifo((dir / "fifo").c_str(), 0600);
    fs::create_symlink(dir / "file", dir / "link-to-file");
    fs::create_symlink(dir / "folder", dir / "link-to-folder");
    fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
    fs::create_symlink("/dev/zero", dir / "link-to-zero");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
  }
};

}  // namespace

TEST(RegularFile, OnlyRegularFilesAreReadAndWithinTheirLimit) {
  const Fixture f;
  const struct {
    const char* name;
    std::uint64_t limit;
    FileReadError error;
    const char* bytes;
  } cases[] = {
      {"file", 100, FileReadError::kNone, "0123456789"},
      {"file", 10, FileReadError::kNone, "0123456789"},  // exactly the limit
      {"file", 9, FileReadError::kTooLarge, ""},
      {"empty", 0, FileReadError::kNone, ""},
      {"link-to-file", 100, FileReadError::kNone, "0123456789"},
      {"folder", 100, FileReadError::kNotRegular, ""},
      {"fifo", 100, FileReadError::kNotRegular, ""},  // would block on open or read
      {"link-to-folder", 100, FileReadError::kNotRegular, ""},
      {"link-to-fifo", 100, FileReadError::kNotRegular, ""},
      {"link-to-zero", 1u << 30, FileReadError::kNotRegular, ""},  // would never end
      {"dangling", 100, FileReadError::kNotFound, ""},
      {"missing", 100, FileReadError::kNotFound, ""},
  };
  for (const auto& c : cases) {
    const FileReadResult r = ReadRegularFile(f.dir / c.name, c.limit);
    EXPECT_EQ(r.error, c.error) << c.name;
    EXPECT_EQ(r.bytes, c.bytes) << c.name;
    if (!r.Ok()) {
      EXPECT_FALSE(DescribeFileReadError(r, c.limit).empty());
    }
  }
  EXPECT_EQ(ReadRegularFile("/dev/null", 100).error, FileReadError::kNotRegular);
  const FileReadResult tooLarge = ReadRegularFile(f.dir / "file", 9);
  EXPECT_EQ(tooLarge.size, 10u);
  EXPECT_EQ(DescribeFileReadError(tooLarge, 9), "file too large (10 bytes, at most 9)");
}

TEST(AtomicFile, NeverReplacesWhatIsNotARegularFile) {
  const Fixture f;
  for (const char* name : {"folder", "fifo", "link-to-folder", "link-to-fifo", "link-to-zero"}) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(f.dir / name, "new", &error)) << name;
    EXPECT_EQ(error, "not a regular file") << name;
  }
  // Each is still what it was, and no temporary file stayed behind.
  EXPECT_TRUE(fs::is_directory(f.dir / "folder"));
  EXPECT_TRUE(fs::is_fifo(f.dir / "fifo"));
  EXPECT_TRUE(fs::is_symlink(f.dir / "link-to-zero"));
  EXPECT_TRUE(fs::is_character_file("/dev/zero"));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(f.dir.path())) ++entries;
  EXPECT_EQ(entries, 9);

  // A regular file (also through a link) and a new file are written.
  EXPECT_TRUE(WriteFileAtomically(f.dir / "link-to-file", "through the link"));
  EXPECT_EQ(ReadFileBytes(f.dir / "link-to-file"), "through the link");
  EXPECT_TRUE(WriteFileAtomically(f.dir / "new", "fresh"));
  EXPECT_EQ(ReadFileBytes(f.dir / "new"), "fresh");
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(f.dir / "no-folder" / "x", "y", &error));
  EXPECT_NE(error.find("cannot create a file in"), std::string::npos) << error;
}

TEST(AtomicFile, AFullDiskLeavesTheOldFileWhole) {
  // A file size limit fails the write the way a full disk does.
  const TempDir dir{"atomic-full"};
  WriteFileBytes(dir / "data", "the earlier content");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool written = WriteFileAtomically(dir / "data", std::string(100000, 'x'), &error);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("cannot write the file"), std::string::npos) << error;
  EXPECT_EQ(ReadFileBytes(dir / "data"), "the earlier content");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

// Names at and near the file system's limit are written: the temporary name
// is cut to fit, never longer than the final one may be. What stays behind
// in every case is the file alone.
TEST(AtomicFile, NamesUpToTheLimitAreWritten) {
  const TempDir dir{"atomic-long"};
  const long nameMax = pathconf(dir.path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(nameMax, 20);
  std::string threeByte;  // "测" is three bytes in UTF-8: a cut must not split it
  while (static_cast<long>(threeByte.size()) + 3 <= nameMax - 4) threeByte += "\xE6\xB5\x8B";
  for (const std::string& name : {std::string(static_cast<std::size_t>(nameMax) - 6, 'a') + ".bmp",
                                  std::string(static_cast<std::size_t>(nameMax) - 4, 'b') + ".BMP",
                                  std::string(static_cast<std::size_t>(nameMax), 'c'), threeByte + ".tif"}) {
    std::string error;
    EXPECT_TRUE(WriteFileAtomically(dir / name, "picture", &error)) << name.size() << " bytes: " << error;
    EXPECT_EQ(ReadFileBytes(dir / name), "picture") << name.size();
    fs::remove(dir / name);
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
  const std::string tmp = AtomicTemporaryName(threeByte + ".tif", nameMax, "abcdef");
  EXPECT_LE(static_cast<long>(tmp.size()), nameMax);
  EXPECT_TRUE(tmp.starts_with(".") && tmp.ends_with(".abcdef.tmp")) << tmp;
  // Cut before a whole character: the kept part is whole three-byte letters.
  EXPECT_EQ((tmp.size() - std::string_view(".").size() - std::string_view(".abcdef.tmp").size()) % 3, 0u) << tmp;
  EXPECT_EQ(AtomicTemporaryName("AutoPic1.BMP", 255, "Zz09ab"), ".AutoPic1.BMP.Zz09ab.tmp");
}

// A folder renamed and replaced by a link while a file is written into it:
// the temporary file and the rename stay in the folder that was opened, so
// nothing half-made is left in either place.
TEST(AtomicFile, AFolderSwappedForALinkMidWriteKeepsBothHalvesTogether) {
  const TempDir dir{"atomic-swap"};
  fs::create_directory(dir / "shots");
  fs::create_directory(dir / "elsewhere");
  const int folder = open((dir / "shots").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  fs::rename(dir / "shots", dir / "shots-old");
  fs::create_directory_symlink(dir / "elsewhere", dir / "shots");
  std::string error;
  EXPECT_TRUE(WriteFileAtomicallyAt(folder, "AutoPic1.BMP", std::string(200000, 'p'), &error)) << error;
  close(folder);
  EXPECT_EQ(ReadFileBytes(dir / "shots-old" / "AutoPic1.BMP").size(), 200000u);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "shots-old")) ++entries;
  EXPECT_EQ(entries, 1);
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  for (const char* bad : {"", ".", "..", "a/b"}) {
    EXPECT_FALSE(WriteFileAtomicallyAt(AT_FDCWD, bad, "x", &error)) << bad;
    EXPECT_EQ(error, "not a file name");
  }
}
