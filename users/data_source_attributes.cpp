#include "users/data_source_attributes.h"

#include <algorithm>
#include <cctype>

#include "platform/profile.h"
#include "users/user_set.h"

namespace {

std::string Trim(std::string s) {
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.erase(s.begin());
  while (!s.empty() && blank(s.back())) s.pop_back();
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool HasControl(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

void AppendEntry(std::string& list, const std::string& entry) {
  list += entry;
  list += '\0';
}

}  // namespace

std::string FormatDataSourceAttributes(const std::string& dsn, const std::string& databasePath,
                                       const std::string& fileType, const std::string& directory) {
  // Built entry by entry rather than by replacing a separator character in
  // one formatted text: a '?' in a path stays part of the path.
  std::string list;
  AppendEntry(list, "DSN=" + dsn);
  AppendEntry(list, " UID=;PWD=;DESCRIPTION=qvt support source");
  AppendEntry(list, " DBQ=" + databasePath);
  AppendEntry(list, " FIL=" + fileType);
  AppendEntry(list, " DEFAULTDIR=" + directory);
  list += '\0';
  return list;
}

std::vector<DataSourceAttribute> ParseAttributeText(const std::string& text) {
  std::vector<DataSourceAttribute> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    const std::size_t eq = part.find('=');
    if (eq != std::string::npos)
      out.emplace_back(Trim(part.substr(0, eq)), Trim(part.substr(eq + 1)));
    else if (!Trim(part).empty())
      out.emplace_back(Trim(part), std::string());
    start = end + 1;
  }
  return out;
}

std::vector<DataSourceAttribute> ParseDataSourceAttributes(const std::string& list) {
  std::vector<DataSourceAttribute> out;
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = std::min(list.find('\0', start), list.size());
    if (end == start) break;  // the empty entry closes the list
    for (auto& pair : ParseAttributeText(list.substr(start, end - start))) out.push_back(std::move(pair));
    start = end + 1;
  }
  return out;
}

std::optional<DataSourcePlan> PlanDataSource(const std::string& directory, std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<DataSourcePlan> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // A line break in a value would start a new line in the data source file.
  if (HasControl(directory)) return fail("the directory name holds a control character");

  const Profile settings(directory + "Ocularis.ini");
  const std::string driver = Trim(settings.ReadString("USERDB", "DRIVER", ""));
  DataSourcePlan plan;
  if (driver.empty()) {
    const std::string database = directory + kDefaultDatabaseFile;
    plan.driver = kDefaultDriver;
    plan.attributes = FormatDataSourceAttributes(kUserDataSourceName, database, kDefaultDriver, directory);
    plan.attributes.pop_back();  // reopen the list for what the SQLite driver reads
    // NoCreat: a missing database file is an error, never a new empty file.
    AppendEntry(plan.attributes, " Database=" + database);
    AppendEntry(plan.attributes, " NoCreat=1");
    plan.attributes += '\0';
    return plan;
  }

  const std::string text = settings.ReadString("USERDB", "ATTRIBUTES", "");
  if (HasControl(driver) || HasControl(text)) return fail("the section USERDB holds a control character");
  plan.driver = driver;
  AppendEntry(plan.attributes, std::string("DSN=") + kUserDataSourceName);
  AppendEntry(plan.attributes, " DESCRIPTION=qvt support source");
  for (const auto& [key, value] : ParseAttributeText(text)) {
    const std::string k = Lower(key);
    if (k == "pwd" || k == "password") return fail("the section USERDB must not hold a password (key " + key + ")");
    if (k == "dsn" || k == "driver" || key.empty())
      return fail("the section USERDB holds the reserved key '" + key + "'");
    AppendEntry(plan.attributes, " " + key + "=" + value);
  }
  plan.attributes += '\0';
  return plan;
}
