/*
 * Turns the USERDB section of Ocularis.ini into the driver and key list for odbc.ini, and checks
 * each key and value against what one odbc.ini line can give back. PlanDataSource reads the
 * settings and then takes one of two paths. It either builds the fixed SQLite key set or parses
 * ATTRIBUTES through ParseAttributeText, refusing reserved, password and duplicate keys. It then
 * runs DataSourceEntryProblem on every planned pair, so any plan it returns passes that check.
 */
#include "users/data_source_attributes.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/profile.h"
#include "users/user_store.h"

namespace {

// Only space and tab count as blanks here; other white space survives Trim and is refused later by
// SpaceAtAnEnd.
bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string s) {
  while (!s.empty() && Blank(s.front())) s.erase(s.begin());
  while (!s.empty() && Blank(s.back())) s.pop_back();
  return s;
}

bool HasControl(const std::string& s) {
  // The cast to unsigned char keeps UTF-8 bytes (0x80 and up) from counting as control characters.
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// The reader trims every kind of white space from both ends.
bool SpaceAtAnEnd(const std::string& s) {
  const auto space = [](char c) { return AsciiIsSpace(c); };
  return !s.empty() && (space(s.front()) || space(s.back()));
}

}  // namespace

std::vector<DataSourceAttribute> ParseAttributeText(const std::string& text) {
  std::vector<DataSourceAttribute> out;
  std::size_t start = 0;
  // The <= runs one more round after a trailing ';' or on empty text, and the empty part is then
  // skipped. "A = 1; B" gives (A, 1) and (B, empty), and "a=b=c" gives key a with value b=c.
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

std::optional<std::string> DataSourceEntryProblem(const std::string& key, const std::string& value) {
  // A key starting with '[' would read as a section header, and one holding '=' would be split at
  // it.
  if (key.empty() || HasControl(key) || SpaceAtAnEnd(key) || key.front() == '[' || key.find('=') != std::string::npos)
    return std::string("a key of the section USERDB cannot be written to the data source file");
  const std::string which = "the value of " + key;
  if (HasControl(value)) return which + " holds a control character (a line break or tab)";
  if (SpaceAtAnEnd(value)) return which + " starts or ends with a blank, which the data source file drops";
  // The line is key, '=' and value: key DBQ (3 bytes) allows a value of up to 994 bytes.
  if (key.size() + 1 + value.size() > kMaxDataSourceLine)
    return which + " is longer than a line of the data source file holds";
  return std::nullopt;
}

std::optional<DataSourcePlan> PlanDataSource(const std::string& directory, std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<DataSourcePlan> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // Checked before anything reads the directory: a line break in its name
  // would start a line of its own in the data source file.
  if (HasControl(directory)) return fail("the folder name holds a control character (a line break or tab)");

  const Profile settings(directory + "Ocularis.ini");
  const std::string driver = Trim(settings.ReadString("USERDB", "DRIVER", ""));
  DataSourcePlan plan;
  if (driver.empty()) {
    const std::string database = directory + kDefaultDatabaseFile;
    // For example, a 496-byte directory plus the 9 bytes of DBBase.db makes 505 and is refused.
    if (database.size() > kMaxSqliteDatabasePath)
      return fail("the path of the user database is " + std::to_string(database.size()) +
                  " bytes long; SQLite opens at most " + std::to_string(kMaxSqliteDatabasePath));
    plan.driver = kDefaultDriver;
    plan.keys = {{"UID", ""},
                 {"PWD", ""},
                 {"DESCRIPTION", "qvt support source"},
                 {"DBQ", database},
                 {"FIL", kDefaultDriver},
                 {"DEFAULTDIR", directory},
                 // What the SQLite driver reads; a missing database file is
                 // an error, never a new empty file.
                 {"Database", database},
                 {"NoCreat", "1"}};
  } else {
    const std::string text = settings.ReadString("USERDB", "ATTRIBUTES", "");
    if (HasControl(driver) || HasControl(text)) return fail("the section USERDB holds a control character");
    plan.driver = driver;
    // DESCRIPTION goes in first, so the duplicate check below also refuses a DESCRIPTION given in
    // ATTRIBUTES.
    plan.keys.emplace_back("DESCRIPTION", "qvt support source");
    for (const auto& [key, value] : ParseAttributeText(text)) {
      const std::string k = AsciiLowered(key);
      if (k == "pwd" || k == "password") return fail("the section USERDB must not hold a password (key " + key + ")");
      if (k == "dsn" || k == "driver" || key.empty())
        return fail("the section USERDB holds the reserved key '" + key + "'");
      // odbc.ini keys are found regardless of case: a second one would
      // overwrite the first.
      for (const auto& earlier : plan.keys)
        if (EqualsIgnoringAsciiCase(earlier.first, key))
          return fail("the section USERDB gives the key " + key + " twice, or one the program writes itself");
      plan.keys.emplace_back(key, value);
    }
  }
  // The default SQLite keys are checked here too, not only those from ATTRIBUTES.
  for (const auto& [key, value] : plan.keys)
    if (auto problem = DataSourceEntryProblem(key, value)) return fail(*problem);
  return plan;
}
