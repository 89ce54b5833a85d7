#pragma once
// What the user data source is registered with: the driver and the keys of
// its section in the user's odbc.ini, apart from the installer calls so that
// they can be checked alone. Qt-free, no ODBC.
//
// Every value is written to odbc.ini on a line of its own ("key=value") and
// read back by unixODBC and the driver as that line says. The line format has
// no quoting, so a value is refused when the file cannot give it back as it
// is: a control character (a line break would start a line of its own), a
// blank at either end (the reader trims them), or a line longer than the
// reader's line buffer (the rest of it would be read as another line).

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using DataSourceAttribute = std::pair<std::string, std::string>;

// The key=value pairs of one settings text "key=value;key=value": split at
// ';' and at the first '=', blanks around keys and values dropped.
std::vector<DataSourceAttribute> ParseAttributeText(const std::string& text);

struct DataSourcePlan {
  std::string driver;                     // driver name as installed ("SQLite3", "PostgreSQL Unicode", ...)
  std::vector<DataSourceAttribute> keys;  // the section's keys after "Driver", in writing order
};

// What to register for the start-up directory (with its trailing '/'):
// the section "USERDB" of "Ocularis.ini" there may name a driver
// ("DRIVER") and its attributes ("ATTRIBUTES", "key=value;..."); otherwise
// the SQLite database "DBBase.db" in the directory. Nothing, with the reason
// in *error, when the settings are unusable (a password in them belongs in
// the driver's own password store, for PostgreSQL ~/.pgpass) or a key or
// value cannot be stored in odbc.ini exactly.
std::optional<DataSourcePlan> PlanDataSource(const std::string& directory, std::string* error);

// Why odbc.ini could not hold key=value exactly, or nothing when it can.
std::optional<std::string> DataSourceEntryProblem(const std::string& key, const std::string& value);

inline constexpr const char* kDefaultDatabaseFile = "DBBase.db";
inline constexpr const char* kDefaultDriver = "SQLite3";
// unixODBC reads odbc.ini a line at a time into 1000 bytes: "key=value",
// its line break and the terminating NUL must fit.
inline constexpr std::size_t kMaxDataSourceLine = 998;
// The longest database path SQLite opens: its file layer holds paths of 512
// bytes, and the journal beside the database adds "-journal". (The SQLite
// driver reads the "Database" key into 512 bytes and would cut a longer one
// without a word.)
inline constexpr std::size_t kMaxSqliteDatabasePath = 504;
