/*
 * Wraps one ODBC environment and connection handle pair. Connect allocates both, asks for ODBC 3
 * behaviour and a login timeout, then records the driver's identifier quote and database name,
 * which Quote and BeginWrite read later. Execute runs each statement on its own statement handle
 * through prepare, bind, execute and an optional fetch, and turns every failure into an OdbcResult
 * carrying the driver's diagnostic records. BeginWrite and EndTransaction share transaction_,
 * which records whether the open transaction was begun by SQL statements or by connection
 * attributes, so that it is ended the same way.
 */
#include "users/odbc_connection.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "users/user_reasons.h"

bool OdbcTracing() {
  // A function-local static, so the environment is read on the first call only; setting the
  // variable later in the run changes nothing.
  static const bool on = std::getenv("OCULARIS_TRACE_ODBC") != nullptr;
  return on;
}

namespace {

void Trace(const char* call, const std::string& what, SQLRETURN rc) {
  if (OdbcTracing()) std::fprintf(stderr, "odbc: %s %s -> %d\n", call, what.c_str(), static_cast<int>(rc));
}

// SQL_SUCCESS_WITH_INFO counts as success everywhere in this file, and its warnings are not
// collected.
bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string out;
  // Diagnostic records are numbered from 1, and the loop stops at the first number SQLGetDiagRec
  // does not return. For example, with two records, i = 3 ends the loop and out holds two lines.
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {};
    SQLSMALLINT length = 0;
    if (!Succeeded(SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &length))) break;
    if (!out.empty()) out += '\n';
    out += reinterpret_cast<const char*>(state);
    out += ": ";
    out += reinterpret_cast<const char*>(text);
  }
  // With no records at all, a fixed English reason is returned, so an error result never carries
  // an empty text.
  return out.empty() ? kReasonUnknownDatabaseError.english : out;
}

// Gives an empty string when the driver cannot answer, so callers compare the text and check no
// separate flag.
std::string InfoText(SQLHDBC dbc, SQLUSMALLINT what) {
  SQLCHAR buffer[256] = {};
  SQLSMALLINT length = 0;
  if (!Succeeded(SQLGetInfo(dbc, what, buffer, sizeof buffer, &length))) return {};
  return reinterpret_cast<const char*>(buffer);
}

// Reads a text column in pieces so that no stored value is ever cut short.
bool FetchText(SQLHSTMT stmt, SQLUSMALLINT column, OdbcValue& out) {
  std::string text;
  char chunk[512];
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_CHAR, chunk, sizeof chunk, &indicator);
    // SQL_NO_DATA after a piece means the column has been read completely; on the very first call
    // it leaves the text empty.
    if (rc == SQL_NO_DATA) break;
    if (!Succeeded(rc)) return false;
    // A NULL column becomes monostate, not an empty string, so callers can tell the two apart.
    if (indicator == SQL_NULL_DATA) {
      out = std::monostate{};
      return true;
    }
    // Truncated pieces fill the buffer except its terminating NUL.
    const bool more =
        rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof chunk));
    // Worked through with the 512-byte chunk and a 1200-byte value: the first call returns
    // SQL_SUCCESS_WITH_INFO with indicator 1200, and 511 bytes are appended. The second returns
    // indicator 689, and 511 more are appended. The third returns SQL_SUCCESS with indicator 178,
    // which ends the loop at 1200 bytes.
    text.append(chunk, more ? sizeof chunk - 1 : static_cast<std::size_t>(indicator));
    if (!more) break;
  }
  out = std::move(text);
  return true;
}

// Binds the statement's parameters to the buffers given, which must stay
// put until the statement has run.
bool BindParameters(SQLHSTMT stmt, const std::vector<OdbcValue>& params, std::vector<std::int32_t>& integers,
                    std::vector<SQLLEN>& lengths) {
  // Both vectors are sized once, before any binding: SQLBindParameter keeps the addresses of their
  // elements, so neither may grow afterwards.
  integers.assign(params.size(), 0);
  lengths.assign(params.size(), 0);
  for (std::size_t i = 0; i < params.size(); ++i) {
    // ODBC numbers parameters from 1.
    const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
    const OdbcValue& p = params[i];
    SQLRETURN rc;
    if (const auto* s = std::get_if<std::string>(&p)) {
      // The text is bound in place from params, so params must also stay unchanged until the
      // statement has run.
      lengths[i] = static_cast<SQLLEN>(s->size());
      // Column size is the text's length (at least 1): a driver must not cut it.
      rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, s->empty() ? 1 : s->size(), 0,
                            const_cast<char*>(s->data()), lengths[i], &lengths[i]);
    } else if (const auto* n = std::get_if<std::int32_t>(&p)) {
      integers[i] = *n;
      rc =
          SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &integers[i], 0, &lengths[i]);
    } else {
      // NULL is sent through the indicator SQL_NULL_DATA with no data buffer.
      lengths[i] = SQL_NULL_DATA;
      rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &lengths[i]);
    }
    // Stops at the first parameter the driver refuses, leaving that statement's diagnostics for
    // the caller to read.
    if (!Succeeded(rc)) return false;
  }
  return true;
}

// Fetches every row of an executed statement, its columns read as given;
// false (rows partly filled) when the driver fails.
bool FetchRows(SQLHSTMT stmt, const std::vector<OdbcColumn>& columns, std::vector<std::vector<OdbcValue>>& rows) {
  for (;;) {
    const SQLRETURN rc = SQLFetch(stmt);
    if (rc == SQL_NO_DATA) return true;
    if (!Succeeded(rc)) return false;
    // Every value in a new row starts as monostate, that is NULL, and only non-NULL columns are
    // overwritten.
    std::vector<OdbcValue> row(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(c + 1);
      if (columns[c] == OdbcColumn::Integer) {
        SQLINTEGER value = 0;
        SQLLEN indicator = 0;
        if (!Succeeded(SQLGetData(stmt, number, SQL_C_SLONG, &value, sizeof value, &indicator))) return false;
        // The row's values start as NULL; set in place, never through a temporary.
        if (indicator != SQL_NULL_DATA) row[c].emplace<std::int32_t>(static_cast<std::int32_t>(value));
      } else if (!FetchText(stmt, number, row[c])) {
        return false;
      }
    }
    // A row is appended only once all of its columns have been read.
    rows.push_back(std::move(row));
  }
}

}  // namespace

std::unique_ptr<OdbcConnection> OdbcConnection::Connect(const std::string& connect, std::string* error) {
  // The object owns whatever handles are stored in it, so each early return below lets its
  // destructor free them.
  std::unique_ptr<OdbcConnection> c(new OdbcConnection);
  SQLHENV env = SQL_NULL_HENV;
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    if (error) *error = kReasonNoOdbcEnvironment.english;
    return nullptr;
  }
  c->env_ = env;
  // The version is set before the connection handle is allocated, as ODBC 3 requires.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    if (error) *error = Diagnostics(SQL_HANDLE_ENV, env);
    return nullptr;
  }
  c->dbc_ = dbc;
  // A shared store that does not answer must not hang the start-up.
  SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(10), 0);
  SQLCHAR out[1024];
  SQLSMALLINT outLength = 0;
  // Copied because SQLDriverConnect takes a non-const buffer.
  std::string in = connect;
  const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS, out, sizeof out,
                                        &outLength, SQL_DRIVER_NOPROMPT);
  // The connection string may hold a password: trace only the outcome.
  Trace("SQLDriverConnect", "", rc);
  if (!Succeeded(rc)) {
    if (error) *error = Diagnostics(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    // Cleared so that the destructor does not disconnect a handle that never connected; env_ is
    // still freed there.
    c->dbc_ = nullptr;
    return nullptr;
  }
  const std::string quote = InfoText(dbc, SQL_IDENTIFIER_QUOTE_CHAR);
  // A blank quote character is the driver's way of saying identifiers cannot be quoted, and Quote
  // then adds nothing.
  c->quote_ = quote == " " ? std::string() : quote;
  // An empty name matches neither special case in BeginWrite, so it takes the SERIALIZABLE path.
  c->dbms_ = InfoText(dbc, SQL_DBMS_NAME);
  return c;
}

OdbcConnection::~OdbcConnection() {
  // Ends any open transaction before the disconnect; with none open, it does nothing.
  Rollback();
  if (dbc_) {
    SQLDisconnect(static_cast<SQLHDBC>(dbc_));
    SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc_));
  }
  if (env_) SQLFreeHandle(SQL_HANDLE_ENV, static_cast<SQLHENV>(env_));
}

OdbcResult OdbcConnection::Execute(const std::string& sql, const std::vector<OdbcValue>& params,
                                   const std::vector<OdbcColumn>& columns) {
  OdbcResult result;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(dbc_), &stmt))) {
    result.error = Diagnostics(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc_));
    return result;
  }
  // Frees the statement handle on every return path below, after any rows have been fetched.
  struct Free {
    SQLHSTMT s;
    ~Free() { SQLFreeHandle(SQL_HANDLE_STMT, s); }
  } freeStmt{stmt};

  std::string text = sql;
  SQLRETURN rc = SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
  Trace("SQLPrepare", sql, rc);
  if (!Succeeded(rc)) {
    result.error = Diagnostics(SQL_HANDLE_STMT, stmt);
    return result;
  }
  // Bound buffers must stay put until SQLExecute returns.
  std::vector<std::int32_t> integers;
  std::vector<SQLLEN> lengths;
  if (!BindParameters(stmt, params, integers, lengths)) {
    result.error = Diagnostics(SQL_HANDLE_STMT, stmt);
    return result;
  }
  rc = SQLExecute(stmt);
  Trace("SQLExecute", sql, rc);
  // SQLExecute may return SQL_NO_DATA for an UPDATE or DELETE that matched no rows; this is not a
  // failure, and affected becomes 0.
  if (!Succeeded(rc) && rc != SQL_NO_DATA) {
    result.error = Diagnostics(SQL_HANDLE_STMT, stmt);
    return result;
  }
  SQLLEN affected = -1;
  if (rc != SQL_NO_DATA && Succeeded(SQLRowCount(stmt, &affected))) result.affected = affected;
  if (rc == SQL_NO_DATA) result.affected = 0;

  // Without columns, no fetch is attempted.
  if (!columns.empty()) {
    if (!FetchRows(stmt, columns, result.rows)) {
      result.error = Diagnostics(SQL_HANDLE_STMT, stmt);
      // On a fetch failure the rows already read are dropped, so an error result never carries
      // partial rows.
      result.rows.clear();
      return result;
    }
    Trace("SQLFetch", std::to_string(result.rows.size()) + " rows", SQL_SUCCESS);
  }
  result.ok = true;
  return result;
}

bool OdbcConnection::BeginWrite(const std::string& table, std::string* error) {
  // Transactions do not nest; a second BeginWrite is refused and the open one is left untouched.
  if (transaction_ != Transaction::None) {
    if (error) *error = kReasonTransactionOpen.english;
    return false;
  }
  if (dbms_ == "SQLite") {
    // The driver would begin a deferred transaction, whose read lock two
    // writers could both hold and then deadlock on.
    OdbcResult r = Execute("BEGIN IMMEDIATE");
    if (!r.ok) {
      if (error) *error = r.error;
      return false;
    }
    transaction_ = Transaction::Statements;
    return true;
  }
  const auto dbc = static_cast<SQLHDBC>(dbc_);
  // PostgreSQL skips the SERIALIZABLE setting, because the table lock below serialises its
  // writers.
  if (dbms_ != "PostgreSQL")
    SQLSetConnectAttr(dbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(SQL_TXN_SERIALIZABLE), 0);
  const SQLRETURN rc = SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  Trace("SQLSetConnectAttr", "AUTOCOMMIT OFF", rc);
  if (!Succeeded(rc)) {
    if (error) *error = Diagnostics(SQL_HANDLE_DBC, dbc);
    return false;
  }
  // Set only once autocommit is off, so a failure above leaves nothing open.
  transaction_ = Transaction::Attributes;
  if (dbms_ == "PostgreSQL") {
    // Conflicts with itself and with every INSERT, UPDATE and DELETE, not
    // with reading: writers of the table take turns.
    OdbcResult r = Execute("LOCK TABLE " + Quote(table) + " IN SHARE ROW EXCLUSIVE MODE");
    if (!r.ok) {
      if (error) *error = r.error;
      // Rollback sees Attributes here, ends the transaction and turns autocommit back on, so
      // nothing is open on return.
      Rollback();
      return false;
    }
  }
  return true;
}

bool OdbcConnection::EndTransaction(bool commit, std::string* error) {
  const Transaction open = transaction_;
  // Cleared before anything runs, so a failed end still leaves the state at None.
  transaction_ = Transaction::None;
  if (open == Transaction::None) return true;
  if (open == Transaction::Statements) {
    OdbcResult r = Execute(commit ? "COMMIT" : "ROLLBACK");
    if (!r.ok && error) *error = r.error;
    // A failed COMMIT is followed by a ROLLBACK whose outcome is ignored.
    if (!r.ok && commit) Execute("ROLLBACK");
    return r.ok;
  }
  const auto dbc = static_cast<SQLHDBC>(dbc_);
  const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
  Trace("SQLEndTran", commit ? "COMMIT" : "ROLLBACK", rc);
  bool ok = Succeeded(rc);
  if (!ok && error) *error = Diagnostics(SQL_HANDLE_DBC, dbc);
  if (!ok && commit) SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
  // Autocommit is restored whatever the outcome, returning the connection to one transaction per
  // statement.
  SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  return ok;
}

bool OdbcConnection::Commit(std::string* error) { return EndTransaction(true, error); }
// The error text is discarded.
void OdbcConnection::Rollback() { EndTransaction(false, nullptr); }
