#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content, std::string* error) {
  auto fail = [&](const std::string& why, int e) {
    if (error) *error = e != 0 ? why + ": " + std::strerror(e) : why;
    return false;
  };
  // The target as it is now (through a link): a link to a regular file is
  // replaced by the new file, as editors do.
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return fail("not a regular file", 0);
  if (!exists && errno != ENOENT) return fail("cannot reach the file", errno);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string name = ".";
  name += path.filename().string();
  name += ".XXXXXX";
  std::string tmp = (folder / name).string();
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return fail("cannot create a file in " + folder.string(), errno);
  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  if (exists) {
    fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  const char* p = content.data();
  std::size_t left = content.size();
  int failure = 0;
  const char* step = "cannot write the file";
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? errno : ENOSPC;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && std::rename(tmp.c_str(), path.c_str()) != 0) {
    failure = errno;
    step = "cannot replace the file";
  }
  if (failure != 0) {
    ::unlink(tmp.c_str());
    return fail(step, failure);
  }
  return true;
}
