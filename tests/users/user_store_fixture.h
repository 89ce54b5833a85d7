#pragma once
// A user store per test: a temporary working directory with its own HOME and
// ODBCINI (never the developer's ~/.odbc.ini), the data source registered
// there and an empty user table. Runs on the SQLite driver, and on a
// PostgreSQL server when OCULARIS_TEST_PG_ATTRIBUTES names one (set by
// tests/users/with_postgres.sh); otherwise those cases skip.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

enum class Store { SQLite, PostgreSQL };
std::string StoreName(const ::testing::TestParamInfo<Store>& info);

class UserStoreTest : public ::testing::TestWithParam<Store> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a row with the stored password as given; returns its id.
  std::int32_t AddUser(const std::string& name, const std::string& storedPassword, std::int32_t right = 1);
  void RemoveUser(std::int32_t id);
  std::string StoredPassword(std::int32_t id);
  std::int32_t StoredRight(std::int32_t id);
  std::int64_t CountUsers();
  // Runs a statement of the test's own on the store.
  void Exec(const std::string& sql);

  std::string dir_;  // with a trailing '/'
  std::string oldCwd_;
};

// Makes a temporary directory with HOME/ODBCINI pointing into it, working
// directory included; returns it with a trailing '/'.
std::string EnterScratchDirectory();
void LeaveScratchDirectory(const std::string& dir, const std::string& oldCwd);
