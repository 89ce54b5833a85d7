/*
 * Keeps an in-memory snapshot of the user table with a cursor over it, and writes through an ODBC
 * connection with every value bound as a parameter. Open connects and Requery fills rows_; after
 * each move, Load copies the cursor's row into row_. AddNew, EditCurrent and DeleteCurrent write
 * directly. AddUser, ChangeUser and DeleteUser go through Guarded: it opens a write transaction,
 * rereads the rows, checks the acting administrator and the user rules, then commits or rolls back
 * and rereads once more. error_ holds the driver's text of the last failure.
 */
#include "users/user_store.h"

#include <algorithm>

#include "platform/ui_text.h"
#include "users/odbc_connection.h"

namespace {

std::string Table(const OdbcConnection& c) { return c.Quote(kUserTable); }

// A NULL or non-text column reads as an empty string.
std::string Text(const OdbcValue& v) {
  const auto* s = std::get_if<std::string>(&v);
  return s ? *s : std::string();
}

// Requery passes 0 for a NULL id and -1 for a NULL right, so a NULL right gives RightText's empty
// text.
std::int32_t Integer(const OdbcValue& v, std::int32_t ifNull) {
  const auto* n = std::get_if<std::int32_t>(&v);
  return n ? *n : ifNull;
}

}  // namespace

const char* RightText(std::int32_t right) {
  switch (right) {
    case kRightAdministrator:
      return UI_TEXT("UserRights", "管理员");
    case kRightOperator:
      return UI_TEXT("UserRights", "操作员");
    default:
      return "";
  }
}

UserStore::UserStore(std::string connect) : connect_(std::move(connect)) {}
UserStore::~UserStore() = default;

bool UserStore::Open() {
  // Closes first so that reopening drops the previous connection and snapshot.
  Close();
  connection_ = OdbcConnection::Connect(connect_, &error_);
  if (!connection_) return false;
  if (!Requery()) {
    // A connection whose snapshot cannot be read is dropped, so IsOpen is false after any failed
    // Open.
    connection_.reset();
    return false;
  }
  return true;
}

void UserStore::Close() {
  connection_.reset();
  rows_.clear();
  current_ = 0;
  // Loading after the clear puts row_ into its past-the-end form.
  Load();
}

// Rows in id order, which is the order they were added in: a server that
// returns rows as it stores them would reorder the list after every edit.
bool UserStore::Requery() {
  if (!connection_) return false;
  const OdbcConnection& c = *connection_;
  const std::string sql = "SELECT " + c.Quote("User_ID") + ", " + c.Quote("User") + ", " + c.Quote("Password") + ", " +
                          c.Quote("Right") + " FROM " + Table(c) + " ORDER BY " + c.Quote("User_ID");
  OdbcResult r =
      connection_->Execute(sql, {}, {OdbcColumn::Integer, OdbcColumn::Text, OdbcColumn::Text, OdbcColumn::Integer});
  // The old snapshot is discarded before the result is checked, so a failed Requery leaves an
  // empty set at its end, with error_ set.
  rows_.clear();
  current_ = 0;
  if (!r.ok) {
    error_ = r.error;
    Load();
    return false;
  }
  rows_.reserve(r.rows.size());
  for (const auto& row : r.rows) rows_.push_back({Integer(row[0], 0), Text(row[1]), Text(row[2]), Integer(row[3], -1)});
  Load();
  return true;
}

// Past the end, row_ gets id 0, empty texts and right 0.
void UserStore::Load() { row_ = IsEOF() ? User{0, {}, {}, 0} : rows_[current_]; }

void UserStore::MoveFirst() {
  current_ = 0;
  Load();
}

void UserStore::MoveNext() {
  // Stops at the end, so repeated calls stay at EOF instead of moving the index further.
  if (current_ < rows_.size()) ++current_;
  Load();
}

bool UserStore::FindById(std::int32_t id) {
  // Leaves the cursor on the match, or at the end when there is none.
  for (MoveFirst(); !IsEOF(); MoveNext())
    if (row_.userId == id) return true;
  return false;
}

bool UserStore::AddNew(const std::string& user, const std::string& password, std::int32_t right) {
  if (!connection_) return false;
  const OdbcConnection& c = *connection_;
  const std::string sql = "INSERT INTO " + Table(c) + " (" + c.Quote("User") + ", " + c.Quote("Password") + ", " +
                          c.Quote("Right") + ") VALUES (?, ?, ?)";
  // The snapshot does not gain the new row until Requery.
  OdbcResult r = connection_->Execute(sql, {user, password, right});
  if (!r.ok) error_ = r.error;
  return r.ok;
}

bool UserStore::EditCurrent(const std::string& user, const std::string& password, std::int32_t right) {
  if (!connection_ || IsEOF()) return false;
  const OdbcConnection& c = *connection_;
  const std::string sql = "UPDATE " + Table(c) + " SET " + c.Quote("User") + " = ?, " + c.Quote("Password") + " = ?, " +
                          c.Quote("Right") + " = ? WHERE " + c.Quote("User_ID") + " = ?";
  OdbcResult r = connection_->Execute(sql, {user, password, right, row_.userId});
  if (!r.ok) {
    error_ = r.error;
    return false;
  }
  // No row matched the id; the error is cleared so the caller can tell this case from a driver
  // failure.
  if (r.affected == 0) {
    error_.clear();
    return false;
  }
  // Only the snapshot's copy changes, and the row keeps its place in the order.
  rows_[current_] = {row_.userId, user, password, right};
  Load();
  return true;
}

bool UserStore::DeleteCurrent() {
  if (!connection_ || IsEOF()) return false;
  const OdbcConnection& c = *connection_;
  OdbcResult r =
      connection_->Execute("DELETE FROM " + Table(c) + " WHERE " + c.Quote("User_ID") + " = ?", {row_.userId});
  if (!r.ok) error_ = r.error;
  return r.ok;
}

template <typename Change>
UserChangeResult UserStore::Guarded(Change change) {
  // The default result is Failed. It is returned when there is no connection, when the transaction
  // cannot begin, or when the reread fails.
  UserChangeResult result;
  if (!connection_) return result;
  if (!connection_->BeginWrite(kUserTable, &error_)) return result;
  // The rows as they are now that no other writer can change them.
  if (!Requery()) {
    connection_->Rollback();
    return result;
  }
  // With actor_ unset the check is skipped. When it is set, the actor must still be in the reread
  // rows with right 0, or nothing is written.
  const auto actor = std::find_if(rows_.begin(), rows_.end(), [&](const User& u) { return u.userId == actor_; });
  if (actor_ && (actor == rows_.end() || actor->right != kRightAdministrator))
    result = {UserChange::Refused, UserRefusal::ActorNotAdministrator};
  else
    result = change(static_cast<const std::vector<User>&>(rows_));
  // A failed commit turns Done into Failed. Every other outcome is rolled back, including Refused
  // and NotFound, where nothing was written.
  if (result.status == UserChange::Done && !connection_->Commit(&error_)) result = {};
  if (result.status != UserChange::Done) connection_->Rollback();
  // The change's error is kept across the final reread, which would otherwise overwrite it on
  // failure; the snapshot then shows the table at its first row.
  const std::string error = error_;
  Requery();
  error_ = error;
  return result;
}

namespace {

UserChangeResult Refused(UserRefusal refusal) { return {UserChange::Refused, refusal}; }
UserChangeResult Outcome(const OdbcResult& r, std::string& error) {
  if (!r.ok) {
    error = r.error;
    return {};
  }
  // The row was there when the transaction read it; a driver that counts no
  // row changed is not taken at its word as a success.
  if (r.affected == 0) return {UserChange::NotFound, UserRefusal::None};
  return {UserChange::Done, UserRefusal::None};
}

bool Listed(const std::vector<User>& rows, std::int32_t id) {
  for (const User& u : rows)
    if (u.userId == id) return true;
  return false;
}

}  // namespace

UserChangeResult UserStore::AddUser(const std::string& name, const std::string& password, std::int32_t right) {
  return Guarded([&](const std::vector<User>& rows) -> UserChangeResult {
    // A new name is checked against every row (self 0); the right is written as given, with no
    // rule check.
    if (const UserRefusal refusal = CheckUserName(name, rows); refusal != UserRefusal::None) return Refused(refusal);
    const OdbcConnection& c = *connection_;
    const std::string sql = "INSERT INTO " + Table(c) + " (" + c.Quote("User") + ", " + c.Quote("Password") + ", " +
                            c.Quote("Right") + ") VALUES (?, ?, ?)";
    return Outcome(connection_->Execute(sql, {name, password, right}), error_);
  });
}

UserChangeResult UserStore::ChangeUser(std::int32_t id, const std::optional<std::string>& name,
                                       const std::optional<std::string>& password, std::optional<std::int32_t> right) {
  return Guarded([&](const std::vector<User>& rows) -> UserChangeResult {
    // A missing id is reported before any rule, so a user deleted from another station gives
    // NotFound rather than a refusal.
    if (!Listed(rows, id)) return {UserChange::NotFound, UserRefusal::None};
    if (name)
      if (const UserRefusal refusal = CheckUserName(*name, rows, id); refusal != UserRefusal::None)
        return Refused(refusal);
    if (right)
      if (const UserRefusal refusal = CheckUserRight(rows, id, *right); refusal != UserRefusal::None)
        return Refused(refusal);
    const OdbcConnection& c = *connection_;
    std::string sets;
    std::vector<OdbcValue> params;
    const auto set = [&](const char* column, const auto& value) {
      // Only the given columns are built: a name and a right give User = ?, Right = ? with the
      // parameters name and right, then id for the WHERE.
      sets += (sets.empty() ? "" : ", ") + c.Quote(column) + " = ?";
      params.emplace_back(value);
    };
    if (name) set("User", *name);
    if (password) set("Password", *password);
    if (right) set("Right", *right);
    // With nothing to set, the result is Done and no statement runs; Guarded still commits the
    // empty transaction.
    if (sets.empty()) return {UserChange::Done, UserRefusal::None};
    params.emplace_back(id);
    return Outcome(
        connection_->Execute("UPDATE " + Table(c) + " SET " + sets + " WHERE " + c.Quote("User_ID") + " = ?", params),
        error_);
  });
}

UserChangeResult UserStore::DeleteUser(std::int32_t id) {
  return Guarded([&](const std::vector<User>& rows) -> UserChangeResult {
    if (!Listed(rows, id)) return {UserChange::NotFound, UserRefusal::None};
    // This is checked before the administrator rule, so a table whose only row is an administrator
    // refuses with LastUserDeleted, not LastAdministratorDeleted.
    if (rows.size() <= 1) return Refused(UserRefusal::LastUserDeleted);
    if (const UserRefusal refusal = CheckUserDelete(rows, id); refusal != UserRefusal::None) return Refused(refusal);
    const OdbcConnection& c = *connection_;
    return Outcome(connection_->Execute("DELETE FROM " + Table(c) + " WHERE " + c.Quote("User_ID") + " = ?", {id}),
                   error_);
  });
}

bool UserStore::CreateTable(const std::string& connect, std::string* error) {
  auto c = OdbcConnection::Connect(connect, error);
  if (!c) return false;
  // A successful count means the table already exists. Any failure of this probe is taken to mean
  // the table is absent, and creation goes ahead.
  if (c->Execute("SELECT COUNT(*) FROM " + Table(*c), {}, {OdbcColumn::Integer}).ok) {
    if (error) *error = "the table user_list exists already";
    return false;
  }
  std::string id;
  // The auto-numbering syntax of the id column depends on the database name the driver reports;
  // any other database gets the last form.
  if (c->DbmsName() == "SQLite")
    id = "INTEGER PRIMARY KEY AUTOINCREMENT";
  else if (c->DbmsName() == "PostgreSQL")
    id = "SERIAL PRIMARY KEY";
  else
    id = "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
  const std::string sql = "CREATE TABLE " + Table(*c) + " (" + c->Quote("User_ID") + " " + id + ", " +
                          c->Quote("User") + " VARCHAR(255), " + c->Quote("Password") + " VARCHAR(255), " +
                          c->Quote("Right") + " INTEGER)";
  OdbcResult r = c->Execute(sql);
  // The unique index is made only once the table exists; error gets the text of whichever
  // statement failed.
  if (r.ok)
    r = c->Execute("CREATE UNIQUE INDEX " + c->Quote(kUserNameIndex) + " ON " + Table(*c) + " (" + c->Quote("User") +
                   ")");
  if (!r.ok && error) *error = r.error;
  return r.ok;
}
