#include "users/data_source.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "users/data_source_attributes.h"
#include "users/user_set.h"

namespace {

// The installer library is looked up at run time: without it (or without one
// of its calls) the registration fails rather than the program.
struct Installer {
  using ConfigDataSource = int (*)(void*, unsigned short, const char*, const char*);
  using SetConfigMode = int (*)(unsigned short);
  using WriteDsnToIni = int (*)(const char*, const char*);
  using WritePrivateProfileString = int (*)(const char*, const char*, const char*, const char*);
  using GetInstalledDrivers = int (*)(char*, unsigned short, unsigned short*);

  void* library = nullptr;
  ConfigDataSource configDataSource = nullptr;
  SetConfigMode setConfigMode = nullptr;
  WriteDsnToIni writeDsnToIni = nullptr;
  WritePrivateProfileString writePrivateProfileString = nullptr;
  GetInstalledDrivers getInstalledDrivers = nullptr;

  Installer() {
    library = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) return;
    configDataSource = reinterpret_cast<ConfigDataSource>(dlsym(library, "SQLConfigDataSource"));
    setConfigMode = reinterpret_cast<SetConfigMode>(dlsym(library, "SQLSetConfigMode"));
    writeDsnToIni = reinterpret_cast<WriteDsnToIni>(dlsym(library, "SQLWriteDSNToIni"));
    writePrivateProfileString =
        reinterpret_cast<WritePrivateProfileString>(dlsym(library, "SQLWritePrivateProfileString"));
    getInstalledDrivers = reinterpret_cast<GetInstalledDrivers>(dlsym(library, "SQLGetInstalledDrivers"));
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

// Same switch as the connection adapter: OCULARIS_TRACE_ODBC.
void Trace(const char* call, const std::string& what, int result) {
  static const bool on = std::getenv("OCULARIS_TRACE_ODBC") != nullptr;
  if (on) std::fprintf(stderr, "odbcinst: %s %s -> %d\n", call, what.c_str(), result);
}

constexpr unsigned short kOdbcAddDsn = 1;
constexpr unsigned short kOdbcBothDsn = 0;
constexpr unsigned short kOdbcUserDsn = 1;

bool DriverInstalled(const Installer& in, const std::string& driver) {
  if (!in.getInstalledDrivers) return false;
  std::vector<char> names(16384);
  unsigned short used = 0;
  if (!in.getInstalledDrivers(names.data(), static_cast<unsigned short>(names.size() - 1), &used)) return false;
  for (const char* p = names.data(); *p; p += std::strlen(p) + 1)
    if (driver == p) return true;
  return false;
}

// The calls a driver's own set-up would make, for drivers that ship none.
bool WriteUserDataSource(const Installer& in, const DataSourcePlan& plan) {
  if (!DriverInstalled(in, plan.driver)) return false;
  if (!in.setConfigMode || !in.writeDsnToIni || !in.writePrivateProfileString) return false;
  if (!in.setConfigMode(kOdbcUserDsn)) return false;
  bool ok = in.writeDsnToIni(kUserDataSourceName, plan.driver.c_str()) != 0;
  Trace("SQLWriteDSNToIni", plan.driver, ok);
  for (const auto& [key, value] : ParseDataSourceAttributes(plan.attributes)) {
    if (!ok) break;
    if (key == "DSN") continue;
    ok = in.writePrivateProfileString(kUserDataSourceName, key.c_str(), value.c_str(), "odbc.ini") != 0;
    Trace("SQLWritePrivateProfileString", key + "=" + value, ok);
  }
  in.setConfigMode(kOdbcBothDsn);
  return ok;
}

}  // namespace

int RegisterDataSource(const std::string& directory) {
  std::string why;
  const auto plan = PlanDataSource(directory, &why);
  if (!plan) {
    std::fprintf(stderr, "ocularis: user data source: %s\n", why.c_str());
    return 0;
  }
  const Installer& installer = TheInstaller();
  if (!installer.library || !installer.configDataSource) {
    Trace("dlopen", "libodbcinst.so.2", 0);
    return 0;
  }
  if (installer.setConfigMode) installer.setConfigMode(kOdbcUserDsn);
  const bool configured =
      installer.configDataSource(nullptr, kOdbcAddDsn, plan->driver.c_str(), plan->attributes.c_str()) != 0;
  if (installer.setConfigMode) installer.setConfigMode(kOdbcBothDsn);
  Trace("SQLConfigDataSource", plan->driver, configured);
  if (configured) return 1;
  return WriteUserDataSource(installer, *plan) ? 1 : 0;
}
