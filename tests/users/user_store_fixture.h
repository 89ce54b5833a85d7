#pragma once
// The users tests' surroundings. Every test works in a scratch directory of
// its own with its own HOME and ODBCINI, never the developer's ~/.odbc.ini.
// UserStoreTest adds the data source registered there and an empty user
// table, on the SQLite driver, and on a PostgreSQL server when
// OCULARIS_TEST_PG_ATTRIBUTES names one (set by tests/users/with_postgres.sh);
// otherwise those cases skip.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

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
};
