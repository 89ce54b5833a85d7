#pragma once
// The attribute list of the data source registration and the choice of
// driver, apart from the installer calls so that they can be checked alone.
// Qt-free, no ODBC.

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The installer's attribute list for a database file: the entries
// "DSN=<dsn>", " UID=;PWD=;DESCRIPTION=qvt support source", " DBQ=<database>",
// " FIL=<fileType>", " DEFAULTDIR=<directory>", each ended by a NUL, the list
// ended by an empty entry. Characters of the values are kept as they are.
std::string FormatDataSourceAttributes(const std::string& dsn, const std::string& databasePath,
                                       const std::string& fileType, const std::string& directory);

using DataSourceAttribute = std::pair<std::string, std::string>;
// The key=value pairs of an attribute list: entries split at NULs, leading
// blanks dropped, each entry split further at ';' (one entry may hold several
// pairs, as "UID=;PWD=;DESCRIPTION=...").
std::vector<DataSourceAttribute> ParseDataSourceAttributes(const std::string& list);
// The same for one "key=value;key=value" text.
std::vector<DataSourceAttribute> ParseAttributeText(const std::string& text);

struct DataSourcePlan {
  std::string driver;      // driver name as installed ("SQLite3", "PostgreSQL Unicode", ...)
  std::string attributes;  // the installer's attribute list (see above)
};

// What to register for the start-up directory (with its trailing '/'):
// the section "USERDB" of "Ocularis.ini" there may name a driver
// ("DRIVER") and its attributes ("ATTRIBUTES", "key=value;..."); otherwise
// the SQLite database "DBBase.db" in the directory. Nothing, with the reason
// in *error, when the settings are unusable: a value with a control
// character, or a password in the settings (it belongs in the driver's own
// password store, for PostgreSQL ~/.pgpass).
std::optional<DataSourcePlan> PlanDataSource(const std::string& directory, std::string* error);

inline constexpr const char* kDefaultDatabaseFile = "DBBase.db";
inline constexpr const char* kDefaultDriver = "SQLite3";
