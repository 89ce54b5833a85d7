/*
 * Tests UserStore on both stores: text round-trips, edits and deletes by id, and a row deleted
 * through another connection. BadDatabaseTest then, without a table from the fixture, covers
 * missing, broken and read-only database files and a repeated CreateTable. Each UserStore here
 * opens its own record set, and the fixture helpers used for checking open yet another, so results
 * show what is stored rather than what one set holds in memory.
 */
#include "users/user_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/users/user_store_fixture.h"
#include "users/data_source.h"

namespace {

using UserStoreTest = UserStoreTest;

TEST_P(UserStoreTest, RowsRoundTripAsTextWhateverTheyHold) {
  std::string longName;
  for (int i = 0; i < 250; ++i) longName += "名";  // 750 bytes: read in pieces, 250 characters
  const std::vector<std::string> texts = {
      "O'Brien", "a\"b", "x'; DROP TABLE user_list; --", "SELECT * FROM user_list WHERE 1=1", "[User]", "管理员",
      longName,  "",
  };
  std::vector<std::int32_t> ids;
  // Right 5 checks that the store keeps an arbitrary integer; AddNew puts rows in directly without
  // the user rules.
  for (const std::string& t : texts) ids.push_back(AddUser(t, t + "pw", 5));

  UserStore set;
  ASSERT_TRUE(set.Open()) << set.LastError();
  std::size_t i = 0;
  // The loop relies on rows coming back in insertion order, each matching ids[i]; the empty text
  // last checks that an empty name reads back empty.
  for (set.MoveFirst(); !set.IsEOF(); set.MoveNext(), ++i) {
    ASSERT_LT(i, texts.size());
    EXPECT_EQ(set.Current().userId, ids[i]);
    EXPECT_EQ(set.Current().name, texts[i]);
    EXPECT_EQ(set.Current().password, texts[i] + "pw");
    EXPECT_EQ(set.Current().right, 5);
  }
  EXPECT_EQ(i, texts.size());
  // Ids are assigned by the database, distinct and never 0.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  EXPECT_GT(ids.front(), 0);
}

TEST_P(UserStoreTest, EditAndDeleteGoByIdEvenWithEqualNames) {
  DropNameIndex();  // a table from before names were checked
  const std::int32_t first = AddUser("twin", "one", 1);
  const std::int32_t second = AddUser("twin", "two", 1);
  {
    UserStore set;
    ASSERT_TRUE(set.Open());
    ASSERT_TRUE(set.FindById(second));
    // Edits the second twin by id; an update by name would also have hit the first, which must
    // keep password "one".
    ASSERT_TRUE(set.EditCurrent("twin2", "changed", 0)) << set.LastError();
    EXPECT_EQ(set.Current().name, "twin2");
  }
  EXPECT_EQ(StoredPassword(first), "one");
  EXPECT_EQ(StoredPassword(second), "changed");
  EXPECT_EQ(StoredRight(second), 0);
  {
    UserStore set;
    ASSERT_TRUE(set.Open());
    ASSERT_TRUE(set.FindById(first));
    ASSERT_TRUE(set.DeleteCurrent()) << set.LastError();
    ASSERT_TRUE(set.Requery());
    // After Requery the deleted row must be gone while its equally named twin stays.
    EXPECT_FALSE(set.FindById(first));
    EXPECT_TRUE(set.FindById(second));
  }
  EXPECT_EQ(CountUsers(), 1);
}

TEST_P(UserStoreTest, EditOfARowDeletedElsewhereReportsItVanished) {
  const std::int32_t id = AddUser("gone", "x");
  AddUser("stays", "y");
  UserStore set;
  ASSERT_TRUE(set.Open());
  ASSERT_TRUE(set.FindById(id));
  RemoveUser(id);
  // Editing a vanished row fails without a database error: LastError stays empty, which tells a
  // missing row apart from a failed statement.
  EXPECT_FALSE(set.EditCurrent("gone", "z", 0));
  EXPECT_TRUE(set.LastError().empty());
  EXPECT_EQ(CountUsers(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, UserStoreTest, ::testing::Values(Store::SQLite, Store::PostgreSQL), StoreName);

// Broken database files: the record set fails to open or reads nothing, and
// nothing crashes or gets created.
class BadDatabaseTest : public ScratchDirectoryTest {
 protected:
  // Only the data source is registered; no table is created, so each case supplies its own
  // DBBase.db.
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(RegisterDataSource(dir_), 0);
  }
};

TEST_F(BadDatabaseTest, MissingEmptyForeignOrTablelessFilesOpenNothing) {
  struct Case {
    const char* name;
    std::string bytes;  // empty name: no file at all
    bool create;
  };
  const Case cases[] = {
      {"missing", "", false},
      {"empty", "", true},
      {"not a database", "this is not SQLite\n", true},
      {"truncated header", std::string("SQLite format 3\0\x10\x00", 19), true},
  };
  for (const Case& c : cases) {
    // Each case starts with no file; remove on a missing file just returns false.
    std::filesystem::remove(dir_ + "DBBase.db");
    if (c.create) std::ofstream(dir_ + "DBBase.db", std::ios::binary) << c.bytes;
    UserStore set;
    EXPECT_FALSE(set.Open()) << c.name;
    EXPECT_TRUE(set.IsEOF()) << c.name;
    EXPECT_FALSE(set.AddNew("a", "b", 0)) << c.name;
    // The missing case must stay missing: a plain Open must not create the file the way
    // CreateTable's NoCreat=0 connection may.
    EXPECT_EQ(std::filesystem::exists(dir_ + "DBBase.db"), c.create) << c.name;
  }
}

TEST_F(BadDatabaseTest, ReadOnlyFileReadsButRefusesChanges) {
  // Root ignores permission bits, so the write would succeed and the case would prove nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  ASSERT_TRUE(UserStore::CreateTable(std::string(kUserConnect) + ";NoCreat=0", nullptr));
  {
    UserStore set;
    ASSERT_TRUE(set.Open());
    ASSERT_TRUE(set.AddNew("reader", "pw", 1));
  }
  // The writer's set is closed by now; 0444 makes the file read-only for everyone.
  ASSERT_EQ(chmod((dir_ + "DBBase.db").c_str(), 0444), 0);
  UserStore set;
  ASSERT_TRUE(set.Open()) << set.LastError();
  // Open lands on the first row, so Current is readable without MoveFirst.
  EXPECT_EQ(set.Current().name, "reader");
  EXPECT_FALSE(set.AddNew("writer", "pw", 1));
  EXPECT_FALSE(set.LastError().empty());
}

TEST_F(BadDatabaseTest, TheInstallationStepRefusesAnExistingTable) {
  std::string error;
  ASSERT_TRUE(UserStore::CreateTable(std::string(kUserConnect) + ";NoCreat=0", &error)) << error;
  // A second CreateTable on the same store must fail and say that the table exists.
  EXPECT_FALSE(UserStore::CreateTable(std::string(kUserConnect) + ";NoCreat=0", &error));
  EXPECT_NE(error.find("exists"), std::string::npos) << error;
}

}  // namespace
