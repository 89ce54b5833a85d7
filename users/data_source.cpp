#include "users/data_source.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "users/data_source_attributes.h"
#include "users/odbc_connection.h"
#include "users/user_set.h"

namespace {

// The installer library is looked up at run time: without it (or without one
// of its calls) the registration fails rather than the program.
struct Installer {
  using SetConfigMode = int (*)(unsigned short);
  using WriteDsnToIni = int (*)(const char*, const char*);
  using RemoveDsnFromIni = int (*)(const char*);
  using WritePrivateProfileString = int (*)(const char*, const char*, const char*, const char*);
  using GetPrivateProfileString = int (*)(const char*, const char*, const char*, char*, int, const char*);
  using GetInstalledDrivers = int (*)(char*, unsigned short, unsigned short*);

  void* library = nullptr;
  SetConfigMode setConfigMode = nullptr;
  WriteDsnToIni writeDsnToIni = nullptr;
  RemoveDsnFromIni removeDsnFromIni = nullptr;
  WritePrivateProfileString writePrivateProfileString = nullptr;
  GetPrivateProfileString getPrivateProfileString = nullptr;
  GetInstalledDrivers getInstalledDrivers = nullptr;

  Installer() {
    library = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) return;
    setConfigMode = reinterpret_cast<SetConfigMode>(dlsym(library, "SQLSetConfigMode"));
    writeDsnToIni = reinterpret_cast<WriteDsnToIni>(dlsym(library, "SQLWriteDSNToIni"));
    removeDsnFromIni = reinterpret_cast<RemoveDsnFromIni>(dlsym(library, "SQLRemoveDSNFromIni"));
    writePrivateProfileString =
        reinterpret_cast<WritePrivateProfileString>(dlsym(library, "SQLWritePrivateProfileString"));
    getPrivateProfileString = reinterpret_cast<GetPrivateProfileString>(dlsym(library, "SQLGetPrivateProfileString"));
    getInstalledDrivers = reinterpret_cast<GetInstalledDrivers>(dlsym(library, "SQLGetInstalledDrivers"));
  }
  bool Complete() const {
    return setConfigMode && writeDsnToIni && removeDsnFromIni && writePrivateProfileString && getPrivateProfileString &&
           getInstalledDrivers;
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

// Writes the section anew, one key at a time: no value ever passes through a
// separated attribute list that a driver's set-up would split its own way.
std::optional<std::string> WriteUserDataSource(const Installer& in, const DataSourcePlan& plan) {
  if (!DriverInstalled(in, plan.driver)) return "the ODBC driver '" + plan.driver + "' is not installed";
  if (!in.setConfigMode(kOdbcUserDsn)) return "the installer cannot select the user data sources";
  struct BothModesAgain {
    const Installer& in;
    ~BothModesAgain() { in.setConfigMode(kOdbcBothDsn); }
  } restore{in};

  // Replaces an earlier section whole, so that no key of it stays behind.
  bool ok = in.writeDsnToIni(kUserDataSourceName, plan.driver.c_str()) != 0;
  Trace("SQLWriteDSNToIni", plan.driver, ok);
  for (const auto& [key, value] : plan.keys) {
    if (!ok) break;
    ok = in.writePrivateProfileString(kUserDataSourceName, key.c_str(), value.c_str(), kOdbcIni) != 0;
    Trace("SQLWritePrivateProfileString", key + "=" + value, ok);
  }
  std::vector<DataSourceAttribute> written = {{"Driver", plan.driver}};
  written.insert(written.end(), plan.keys.begin(), plan.keys.end());
  std::optional<std::string> problem =
      ok ? ReadBackProblem(in, written) : std::optional<std::string>("the data source file cannot be written");
  if (problem) {
    const bool removed = in.removeDsnFromIni(kUserDataSourceName) != 0;
    Trace("SQLRemoveDSNFromIni", *problem, removed);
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
