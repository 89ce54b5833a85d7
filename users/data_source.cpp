#include "users/data_source.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "users/data_source_attributes.h"
#include "users/odbc_connection.h"
#include "users/user_store.h"

namespace {

// The installer library is looked up at run time: without it (or without one
// of its calls) the registration fails rather than the program.
struct Installer {
  using SetConfigMode = int (*)(unsigned short);
  using GetPrivateProfileString = int (*)(const char*, const char*, const char*, char*, int, const char*);
  using WritePrivateProfileString = int (*)(const char*, const char*, const char*, const char*);
  using GetInstalledDrivers = int (*)(char*, unsigned short, unsigned short*);
  using UserIni = int (*)(char*, int);

  void* library = nullptr;
  SetConfigMode setConfigMode = nullptr;
  GetPrivateProfileString getPrivateProfileString = nullptr;
  WritePrivateProfileString writePrivateProfileString = nullptr;
  GetInstalledDrivers getInstalledDrivers = nullptr;
  UserIni userIni = nullptr;  // optional: where the library finds the user's odbc.ini

  Installer() {
    library = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) return;
    setConfigMode = reinterpret_cast<SetConfigMode>(dlsym(library, "SQLSetConfigMode"));
    getPrivateProfileString = reinterpret_cast<GetPrivateProfileString>(dlsym(library, "SQLGetPrivateProfileString"));
    writePrivateProfileString =
        reinterpret_cast<WritePrivateProfileString>(dlsym(library, "SQLWritePrivateProfileString"));
    getInstalledDrivers = reinterpret_cast<GetInstalledDrivers>(dlsym(library, "SQLGetInstalledDrivers"));
    userIni = reinterpret_cast<UserIni>(dlsym(library, "_odbcinst_UserINI"));
  }
  bool Complete() const {
    return setConfigMode && getPrivateProfileString && writePrivateProfileString && getInstalledDrivers;
  }
  Installer(const Installer&) = delete;
  Installer& operator=(const Installer&) = delete;
};

// Loaded once and kept: the library caches the data source files it read,
// and unloading it would strand that cache.
const Installer& TheInstaller() {
  static const Installer installer;
  return installer;
}

void Trace(const char* call, const std::string& what, int result) {
  if (OdbcTracing()) std::fprintf(stderr, "odbcinst: %s %s -> %d\n", call, what.c_str(), result);
}

constexpr unsigned short kOdbcBothDsn = 0;
constexpr unsigned short kOdbcUserDsn = 1;
constexpr const char* kOdbcIni = "odbc.ini";

// The names of a NUL-separated list ended by an empty name.
std::vector<std::string> Names(const std::vector<char>& list) {
  std::vector<std::string> names;
  for (const char* p = list.data(); *p; p += std::strlen(p) + 1) names.emplace_back(p);
  return names;
}

bool DriverInstalled(const Installer& in, const std::string& driver) {
  std::vector<char> names(16384);
  unsigned short used = 0;
  if (!in.getInstalledDrivers(names.data(), static_cast<unsigned short>(names.size() - 1), &used)) return false;
  for (const std::string& name : Names(names))
    if (name == driver) return true;
  return false;
}

// The user's odbc.ini as the installer library finds it ($ODBCINI, else
// .odbc.ini in the account's home folder), through a link to the file it
// names: the link stays a link.
std::string UserIniPath(const Installer& in) {
  std::string path;
  std::vector<char> buffer(8192, '\0');
  if (in.userIni && in.userIni(buffer.data(), 0)) path = buffer.data();
  if (path.empty()) {
    const char* env = std::getenv("ODBCINI");
    if (env && *env) {
      path = env;
    } else {
      const passwd* account = getpwuid(getuid());
      path = std::string(account && account->pw_dir ? account->pw_dir : "/home") + "/.odbc.ini";
    }
  }
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    const auto target = std::filesystem::weakly_canonical(path, ec);
    if (!ec) path = target.string();
  }
  return path;
}

// An exclusive lock on a file beside odbc.ini, held while the file is read,
// compared and replaced: the lock file is never removed (removing it would
// let two writers lock two different files).
class IniLock {
 public:
  explicit IniLock(const std::string& iniPath) : path_(std::filesystem::absolute(iniPath + ".lock").string()) {
    const std::string& path = path_;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
      error_ = "cannot open the lock file " + path + ": " + std::strerror(errno);
      return;
    }
    int rc = 0;
    while ((rc = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
      error_ = "cannot lock " + path + ": " + std::strerror(errno);
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~IniLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  IniLock(const IniLock&) = delete;
  IniLock& operator=(const IniLock&) = delete;
  bool Held() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::string error_;
};

std::string Trimmed(std::string_view s) {
  while (!s.empty() && AsciiIsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && AsciiIsSpace(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// odbc.ini split into our data source's section and everything else: every
// byte outside that section kept as it is, and where the section stood.
struct IniSplit {
  std::string others;  // the file without the section
  std::size_t at = 0;  // where in others the (first) section stood
  int sections = 0;    // sections of that name (names compare regardless of case, as the reader's)
  std::vector<DataSourceAttribute> entries;  // the key=value lines of the sections, in order
};

IniSplit SplitIni(std::string_view text, std::string_view section) {
  IniSplit split;
  bool inside = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    const std::string content = Trimmed(line);
    if (!content.empty() && content.front() == '[') {
      const std::size_t close = content.find(']');
      const std::string name =
          Trimmed(std::string_view(content).substr(1, close == std::string::npos ? content.npos : close - 1));
      inside = EqualsIgnoringAsciiCase(name, section);
      if (inside && split.sections++ == 0) split.at = split.others.size();
      if (inside) continue;
    }
    if (!inside) {
      split.others.append(line);
      continue;
    }
    if (content.empty() || content.front() == '#' || content.front() == ';') continue;
    const std::size_t eq = content.find('=');
    if (eq == std::string::npos)
      split.entries.emplace_back(content, std::string());
    else
      split.entries.emplace_back(Trimmed(std::string_view(content).substr(0, eq)),
                                 Trimmed(std::string_view(content).substr(eq + 1)));
  }
  return split;
}

// The section as it is written: one key a line, a blank line after it.
std::string SectionText(const std::vector<DataSourceAttribute>& entries) {
  std::string text = "[" + std::string(kUserDataSourceName) + "]\n";
  for (const auto& [key, value] : entries) text += key + "=" + value + "\n";
  return text + "\n";
}

std::string WithSection(const IniSplit& split, const std::string& section) {
  std::string text = split.others;
  if (split.sections > 0) return text.insert(split.at, section);
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text + section;
}

// The section as unixODBC reads it back, against what was written: the same
// keys in the same order, each value byte for byte. Nothing when they agree.
std::optional<std::string> ReadBackProblem(const Installer& in, const std::vector<DataSourceAttribute>& written) {
  std::vector<char> list(32768, '\0');
  in.getPrivateProfileString(kUserDataSourceName, nullptr, "", list.data(), static_cast<int>(list.size() - 1),
                             kOdbcIni);
  const std::vector<std::string> keys = Names(list);
  for (std::size_t i = 0; i < written.size() || i < keys.size(); ++i) {
    if (i >= keys.size()) return "the data source file lost the key " + written[i].first;
    if (i >= written.size() || keys[i] != written[i].first)
      return "the data source file holds a key that was not written";
    // Larger than any line the file holds: a longer value shows as a difference.
    std::vector<char> value(2 * kMaxDataSourceLine, '\0');
    in.getPrivateProfileString(kUserDataSourceName, written[i].first.c_str(), "", value.data(),
                               static_cast<int>(value.size()), kOdbcIni);
    if (written[i].second != value.data())
      return "the data source file does not give back the value of " + written[i].first + " as written";
  }
  return std::nullopt;
}

// Brings the section up to date: written only when it is missing or differs,
// under the lock, through a temporary file and a rename; every other byte of
// the file stays as it was. Every process starting in the same folder plans
// the same section, so after the first one the file is only read.
std::optional<std::string> WriteUserDataSource(const Installer& in, const DataSourcePlan& plan) {
  if (!DriverInstalled(in, plan.driver)) return "the ODBC driver '" + plan.driver + "' is not installed";
  std::vector<DataSourceAttribute> planned = {{"Driver", plan.driver}};
  planned.insert(planned.end(), plan.keys.begin(), plan.keys.end());

  const std::string path = UserIniPath(in);
  const IniLock lock(path);
  Trace("flock", path + ".lock", lock.Held());
  const FileReadResult file = ReadRegularFile(path, kMaxSettingsFileBytes);
  if (!file.Ok() && file.error != FileReadError::kNotFound)
    return "the data source file " + path + " cannot be read: " + DescribeFileReadError(file, kMaxSettingsFileBytes);
  const IniSplit split = SplitIni(file.bytes, kUserDataSourceName);
  const bool upToDate = split.sections == 1 && split.entries == planned;
  if (!upToDate) {
    // Without the lock another start could be replacing the file right now.
    if (!lock.Held()) return "the data source file cannot be updated: " + lock.Error();
    std::string error;
    const bool written = WriteFileAtomically(path, WithSection(split, SectionText(planned)), &error);
    Trace("write", path, written);
    if (!written) return "the data source file " + path + " cannot be written: " + error;
  }

  // The installer library keeps what it read of odbc.ini for 20 seconds and
  // forgets it only when it writes a file itself; this process's driver
  // session must see the entry as it is now (another process, or the write
  // above, may have changed it). It writes the lock file, which it leaves
  // as empty as it was.
  if (lock.Held()) {
    const int cleared = in.writePrivateProfileString(kUserDataSourceName, nullptr, nullptr, lock.Path().c_str());
    Trace("SQLWritePrivateProfileString", lock.Path() + " (drops the cache)", cleared);
  }
  if (!in.setConfigMode(kOdbcUserDsn)) return "the installer cannot select the user data sources";
  struct BothModesAgain {
    const Installer& in;
    ~BothModesAgain() { in.setConfigMode(kOdbcBothDsn); }
  } restore{in};
  std::optional<std::string> problem = ReadBackProblem(in, planned);
  if (problem && lock.Held()) {
    // A section the driver session reads otherwise than written is not left for it to use.
    const bool removed = WriteFileAtomically(path, split.others);
    Trace("remove section", *problem, removed);
  }
  return problem;
}

}  // namespace

int RegisterDataSource(const std::string& directory, std::string* why) {
  const auto fail = [why](const std::string& reason) {
    if (why)
      *why = reason;
    else
      std::fprintf(stderr, "ocularis: user data source: %s\n", reason.c_str());
    return 0;
  };
  std::string reason;
  const auto plan = PlanDataSource(directory, &reason);
  if (!plan) return fail(reason);
  const Installer& installer = TheInstaller();
  if (!installer.library || !installer.Complete()) {
    Trace("dlopen", "libodbcinst.so.2", 0);
    return fail("the ODBC installer library libodbcinst.so.2 is missing or incomplete");
  }
  if (const auto problem = WriteUserDataSource(installer, *plan)) return fail(*problem);
  return 1;
}
