#pragma once
// A thin adapter over the ODBC driver session: one connection, statements
// with bound parameters, rows fetched whole. Values never become SQL text.
// Failures come back as values carrying the driver's diagnostic text.
// Setting OCULARIS_TRACE_ODBC traces every call (SQL text and results, never
// parameter values) on standard error.
// Thread-compatible: one connection per thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A parameter or a fetched column: NULL, a 32-bit integer or text (UTF-8).
using OdbcValue = std::variant<std::monostate, std::int32_t, std::string>;
enum class OdbcColumn { Integer, Text };

struct OdbcResult {
  bool ok = false;
  std::string error;                         // diagnostics when !ok
  long affected = -1;                        // rows changed by INSERT/UPDATE/DELETE
  std::vector<std::vector<OdbcValue>> rows;  // fetched rows
};

// Whether OCULARIS_TRACE_ODBC is set (read once); the data source
// registration traces its installer calls by the same switch.
bool OdbcTracing();

class OdbcConnection {
 public:
  // Connects with an ODBC connection string ("DSN=...;..."). Nothing on
  // failure; the diagnostics go to *error when given.
  static std::unique_ptr<OdbcConnection> Connect(const std::string& connect, std::string* error = nullptr);
  ~OdbcConnection();
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  // The identifier quoted with the driver's quote character (none when the
  // driver reports none). Identifiers are the program's own constants.
  std::string Quote(const std::string& identifier) const { return quote_ + identifier + quote_; }
  const std::string& DbmsName() const { return dbms_; }

  // Runs sql with the parameters bound in order; with columns given, fetches
  // every row of the result as those kinds.
  OdbcResult Execute(const std::string& sql, const std::vector<OdbcValue>& params = {},
                     const std::vector<OdbcColumn>& columns = {});

  // A transaction that the database serialises against every other writer of
  // table, so that what is read inside it stays true until Commit: SQLite
  // takes its write lock at the start (BEGIN IMMEDIATE; the driver's busy
  // timeout waits for another writer), PostgreSQL locks the table against
  // other writers (readers go on), any other database runs it SERIALIZABLE.
  // table is one of the program's own constants. False, with the driver's
  // text in *error, when it cannot begin; nothing is then open.
  bool BeginWrite(const std::string& table, std::string* error);
  bool Commit(std::string* error);
  void Rollback();

 private:
  bool EndTransaction(bool commit, std::string* error);
  enum class Transaction { None, Statements, Attributes };
  Transaction transaction_ = Transaction::None;

  OdbcConnection() = default;
  void* env_ = nullptr;
  void* dbc_ = nullptr;
  std::string quote_;
  std::string dbms_;
};
