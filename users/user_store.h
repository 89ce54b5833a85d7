#pragma once
// UserStore: the record set over the user table "user_list" of the data source
// "DirEdozIDI". Open takes a snapshot of the four columns, rows in the order
// they were added (by id); the current row's values are in the public
// fields. Changes go to the table at once, keyed by User_ID, with every value
// bound as a parameter. Every user operation opens its own record set and
// closes it before it returns.
// Thread-compatible.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "users/user.h"
#include "users/user_rules.h"

class OdbcConnection;

// What a change under the user rules came to.
enum class UserChange {
  Done,
  Refused,   // the rules refused it (refusal says which); nothing written
  NotFound,  // no user with that id (any more); nothing written
  Failed,    // the database failed (UserStore::LastError); nothing written
};
struct UserChangeResult {
  UserChange status = UserChange::Failed;
  UserRefusal refusal = UserRefusal::None;
};

inline constexpr const char* kUserDataSourceName = "DirEdozIDI";
inline constexpr const char* kUserConnect = "DSN=DirEdozIDI";
inline constexpr const char* kUserTable = "user_list";
inline constexpr const char* kUserNameIndex = "user_list_user";

class UserStore {
 public:
  explicit UserStore(std::string connect = kUserConnect);
  ~UserStore();

  bool Open();  // connects and takes the snapshot; false when either fails
  bool IsOpen() const { return connection_ != nullptr; }
  void Close();
  bool Requery();  // takes the snapshot anew, at its first row

  bool IsEOF() const { return current_ >= rows_.size(); }
  void MoveFirst();
  void MoveNext();
  // Walks from the first row to the row with that id; false at the end.
  bool FindById(std::int32_t id);

  // The record set's own operations, without the user rules: for the
  // installation step and for tests that build a table as an older program
  // left it. The program's changes go through AddUser and its siblings.
  // Appends a row (User_ID assigned by the database) from the given values.
  bool AddNew(const std::string& user, const std::string& password, std::int32_t right);
  // Changes the current row to the given values. False, with LastError
  // empty, when the row is no longer in the table.
  bool EditCurrent(const std::string& user, const std::string& password, std::int32_t right);
  // Deletes the current row from the table (the snapshot keeps it until Requery).
  bool DeleteCurrent();

  // The changes the program makes, each checked against the user rules
  // (users/user_rules.h) on the table as it is inside one write transaction
  // that the database serialises against every other writer: two stations
  // can never both pass a check that only one of them may pass (two adds of
  // one name, deleting or demoting the last two administrators at once).
  // Afterwards the snapshot is taken anew, at its first row.
  UserChangeResult AddUser(const std::string& name, const std::string& password, std::int32_t right);
  // Sets what is given, each only if given: the rest of the row stays as the
  // table holds it now, whatever another station changed meanwhile.
  UserChangeResult ChangeUser(std::int32_t id, const std::optional<std::string>& name,
                              const std::optional<std::string>& password, std::optional<std::int32_t> right);
  // Never the last user, nor the last administrator.
  UserChangeResult DeleteUser(std::int32_t id);
  // The changes above are then made for that user, who must still be an
  // administrator in the table when they are made (the right a login gave
  // may have been taken away since); nothing: no such check (ocularis-cli,
  // run by whoever may write the database).
  void ActAs(std::optional<std::int32_t> administrator) { actor_ = administrator; }

  // The driver's text of the last failure.
  const std::string& LastError() const { return error_; }

  // The row the set stands on; past the end every field is empty or 0.
  const User& Current() const { return row_; }
  // Every row of the snapshot, in order (what users/user_rules.h checks).
  const std::vector<User>& Rows() const { return rows_; }

  // Creates the table on an open connection when it does not exist yet (the
  // installation step; the program itself never creates it), with a unique
  // index on the user name so that even a writer that skips the rules cannot
  // store a name twice. False when the table exists or cannot be made.
  static bool CreateTable(const std::string& connect, std::string* error);

 private:
  void Load();
  template <typename Change>
  UserChangeResult Guarded(Change change);
  std::string connect_;
  std::unique_ptr<OdbcConnection> connection_;
  std::vector<User> rows_;
  std::size_t current_ = 0;
  User row_{0, {}, {}, 0};  // a copy of rows_[current_]
  std::string error_;
  std::optional<std::int32_t> actor_;
};

// Text of a right: "管理员", "操作员", empty for any other value. As written
// (ocularis-cli prints it); a window shows Translated("UserRights", …).
const char* RightText(std::int32_t right);
