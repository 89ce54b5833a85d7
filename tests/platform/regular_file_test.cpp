#include "platform/regular_file.h"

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
