#pragma once
// The users tests' surroundings. Every test works in a scratch directory of
// its own with its own HOME and ODBCINI, never the developer's ~/.odbc.ini.
// UserStoreTest adds the data source registered there and an empty user
// table, on the SQLite driver, and on a PostgreSQL server when
// OCULARIS_TEST_PG_ATTRIBUTES names one (set by tests/users/with_postgres.sh);
// otherwise those cases skip.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A temporary directory made the working directory, with HOME and ODBCINI
// pointing into it; on destruction the previous working directory comes
// back and the directory goes, whatever a test left in it.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // With a trailing '/'; empty when it could not be made or entered.
  const std::string& Path() const { return path_; }

 private:
  std::string made_;  // what to remove, even when entering it failed
  std::string path_;
  std::string oldCwd_;
};

// A test in a scratch directory of its own; dir_ is its path.
class ScratchDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { scratch_.reset(); }

  std::string dir_;  // with a trailing '/'

 private:
  std::optional<ScratchDirectory> scratch_;
};

// Runs body(i) for i in [0, n) in n child processes, released at the same
// moment once all are started, each ended by _exit with what body returned;
// their exit statuses in order (-1 for a child that did not exit normally).
// A child still running after timeoutSeconds is killed. No database
// connection may be open in the calling process: a child must never use one
// it inherited.
std::vector<int> RaceInProcesses(int n, const std::function<int(int)>& body, unsigned timeoutSeconds = 30);

enum class Store { SQLite, PostgreSQL };
std::string StoreName(const ::testing::TestParamInfo<Store>& info);

class UserStoreTest : public ScratchDirectoryTest, public ::testing::WithParamInterface<Store> {
 protected:
  void SetUp() override;

  // Adds a row with the stored password as given; returns its id.
  std::int32_t AddUser(const std::string& name, const std::string& storedPassword, std::int32_t right = 1);
  void RemoveUser(std::int32_t id);
  std::string StoredPassword(std::int32_t id);
  std::int32_t StoredRight(std::int32_t id);
  std::int64_t CountUsers();
  // Runs a statement of the test's own on the store.
  void Exec(const std::string& sql);
  // The table as an older installation made it: no unique index on the
  // name, so that a name can be stored twice.
  void DropNameIndex();
};
