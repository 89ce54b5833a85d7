/*
 * Replaces a file by creating a hidden, uniquely named temporary file next to it, writing and
 * syncing that file, then renaming it over the target, all relative to one open folder descriptor.
 * UniqueTemporaryPart supplies six characters for each try, and AtomicTemporaryName fits them
 * within the folder's name limit. WriteFileAtomicallyAt retries creation up to 100 times while
 * names clash. WriteFileAtomically only opens the folder of a path and delegates.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/reasons.h"

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kUniqueLength = 6;

// Six letters or digits, fresh for each try.
}  // namespace

std::string UniqueTemporaryPart() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[kUniqueLength] = {};
  // Each of the six bytes picks one of the 62 letters and digits by remainder. If getrandom cannot
  // fill all six at once, the fallback mixes the process id with a per-process counter, so
  // successive calls differ.
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // Without the kernel's source the exclusive create still keeps names apart.
    static unsigned counter = 0;
    const unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u + ++counter * 40503u;
    for (std::size_t i = 0; i < kUniqueLength; ++i) random[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string part(kUniqueLength, 'x');
  for (std::size_t i = 0; i < kUniqueLength; ++i) part[i] = kAlphabet[random[i] % (sizeof kAlphabet - 1)];
  return part;
}

// Example: for name "a.txt" with a limit of 255, overhead is 2+6+4=12 and all 5 bytes are kept.
// For "report.txt" with a limit of 16, keep = min(10, 4) = 4, which gives ".repo" + "." + six
// characters + ".tmp", 16 bytes in total.
std::string AtomicTemporaryName(const std::string& name, long nameMax, std::string_view unique) {
  // "." + name + "." + unique + ".tmp", the name cut so the whole fits; a cut
  // never splits a UTF-8 character.
  const std::size_t overhead = 2 + unique.size() + kTemporarySuffix.size();
  // fpathconf returns -1 when there is no limit or the query fails; 255 is used in that case.
  const std::size_t limit = nameMax > 0 ? static_cast<std::size_t>(nameMax) : 255;
  std::size_t keep = limit > overhead ? std::min(name.size(), limit - overhead) : 0;
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  std::string tmp = ".";
  tmp.append(name, 0, keep);
  tmp += '.';
  tmp += unique;
  tmp += kTemporarySuffix;
  return tmp;
}

bool WriteFileAtomicallyAt(int folderFd, const std::string& name, std::string_view content, std::string* error) {
  auto fail = [&](const std::string& why, int e) {
    if (error) *error = e != 0 ? why + ": " + std::strerror(e) : why;
    return false;
  };
  // Such names do not denote a plain entry of this folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    return fail(kReasonNotAFileName.english, 0);
  // The target as it is now (through a link): a link to a regular file is
  // replaced by the new file, as editors do.
  struct stat old {};
  const bool exists = ::fstatat(folderFd, name.c_str(), &old, 0) == 0;
  if (exists && !S_ISREG(old.st_mode)) return fail(kReasonNotARegularFile.english, 0);
  if (!exists && errno != ENOENT) return fail("cannot reach the file", errno);
  const long nameMax = ::fpathconf(folderFd, _PC_NAME_MAX);
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = AtomicTemporaryName(name, nameMax, UniqueTemporaryPart());
    // O_EXCL fails on an existing name instead of reusing it, and O_NOFOLLOW refuses a link at the
    // temporary name. Only EEXIST leads to another try; any other error stops at once.
    fd = ::openat(folderFd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail("cannot create a file in the folder", errno);
  // Keep the permissions of the file being replaced; a new file gets the usual ones.
  if (exists) {
    fchmod(fd, old.st_mode & 07777);
  } else {
    // The umask can be read only by setting it, so it is set to 0 and restored at once. The new
    // file then gets 0666 minus the mask, for example 0644 under a mask of 022.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  const char* p = content.data();
  std::size_t left = content.size();
  int failure = 0;
  const char* step = "cannot write the file";
  // write may store fewer bytes than asked, so it loops. EINTR retries; a result of 0 counts as
  // ENOSPC, which keeps the loop from spinning.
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
  // fsync runs before the rename, so the content is on disk before the name points to it. close
  // always runs, but its error is kept only when no earlier step failed.
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::renameat(folderFd, tmp.c_str(), folderFd, name.c_str()) != 0) {
    failure = errno;
    step = "cannot replace the file";
  }
  // On any failure the temporary file is removed, leaving the target with its old content.
  if (failure != 0) {
    ::unlinkat(folderFd, tmp.c_str(), 0);
    return fail(step, failure);
  }
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content, std::string* error) {
  // A bare file name is written in the current folder.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    if (error) *error = "cannot create a file in " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written = WriteFileAtomicallyAt(folderFd, path.filename().string(), content, error);
  ::close(folderFd);
  return written;
}
