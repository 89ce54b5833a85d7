#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/reasons.h"

namespace {

FileReadError FromErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return FileReadError::kNotFound;
    case EACCES:
    case EPERM:
      return FileReadError::kNoAccess;
    case ENOMEM:
      return FileReadError::kNoMemory;
    default:
      return FileReadError::kReadFailed;
  }
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

FileReadResult ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
  FileReadResult r;
  auto fail = [&](FileReadError e) {
    r.error = e;
    r.bytes.clear();
    r.bytes.shrink_to_fit();
    return r;
  };
  // Look before opening: opening a FIFO blocks and opening some devices acts.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(FromErrno(errno));
  if (!S_ISREG(st.st_mode)) return fail(FileReadError::kNotRegular);
  // O_NONBLOCK: should the path have been swapped for a FIFO since, the open
  // still returns at once, and the check below refuses it.
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (f.fd < 0) return fail(FromErrno(errno));
  if (::fstat(f.fd, &st) != 0) return fail(FromErrno(errno));
  if (!S_ISREG(st.st_mode)) return fail(FileReadError::kNotRegular);
  r.size = static_cast<std::uint64_t>(st.st_size);
  if (r.size > maxBytes) return fail(FileReadError::kTooLarge);
  try {
    r.bytes.resize(static_cast<std::size_t>(r.size));
  } catch (const std::bad_alloc&) {
    return fail(FileReadError::kNoMemory);
  }
  // A file that shrank meanwhile gives what it still holds; one that grew
  // gives the size it had when it was checked.
  std::size_t got = 0;
  while (got < r.bytes.size()) {
    const ssize_t n = ::read(f.fd, r.bytes.data() + got, r.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      return fail(FromErrno(errno) == FileReadError::kNoMemory ? FileReadError::kNoMemory : FileReadError::kReadFailed);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  r.bytes.resize(got);
  return r;
}

std::string DescribeFileReadError(const FileReadResult& result, std::uint64_t maxBytes) {
  switch (result.error) {
    case FileReadError::kNone:
      return "read";
    case FileReadError::kNotFound:
      return kReasonNoSuchFile.english;
    case FileReadError::kNoAccess:
      return kReasonPermissionDenied.english;
    case FileReadError::kNotRegular:
      return kReasonNotARegularFile.english;
    case FileReadError::kTooLarge:
      return "file too large (" + std::to_string(result.size) + " bytes, at most " + std::to_string(maxBytes) + ")";
    case FileReadError::kReadFailed:
      return kReasonCannotReadFile.english;
    case FileReadError::kNoMemory:
      return kReasonNoMemory.english;
  }
  return kReasonCannotReadFile.english;
}
