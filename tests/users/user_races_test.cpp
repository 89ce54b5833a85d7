// Stations changing one user table at the same moment: real processes on one
// store, released together, round after round. Each round starts from the
// same table; the rules must hold whichever station comes first.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

#include "tests/users/user_store_fixture.h"
#include "tests/users/users_cli_runner.h"
#include "users/odbc_connection.h"
#include "users/user_store.h"

namespace {

using RaceTest = UserStoreTest;

int Count(const std::vector<int>& statuses, int status) {
  return static_cast<int>(std::count(statuses.begin(), statuses.end(), status));
}

// Holds the store's write lock for a while from a connection of its own, as
// a third station in the middle of a change does: the racers read the table
// meanwhile and then queue for the lock together.
int HoldWriteLock(std::chrono::milliseconds howLong) {
  std::string error;
  auto c = OdbcConnection::Connect(kUserConnect, &error);
  if (!c || !c->BeginWrite(kUserTable, &error)) return 3;
  std::this_thread::sleep_for(howLong);
  c->Rollback();
  return 0;
}

TEST_P(RaceTest, ANameAddedAtOnceByManyStationsIsStoredOnce) {
  AddUser("boss", "b", kRightAdministrator);
  DropNameIndex();  // as an older installation made the table: only the rules guard the name
  constexpr int kRounds = 3;
  constexpr int kStations = 3;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<int> statuses = RaceInProcesses(kStations, [](int) {
      return RunUsersCli({"add", "twin", "--operator"}, {"pw"});
    });
    EXPECT_EQ(Count(statuses, 0), 1);
    EXPECT_EQ(Count(statuses, 1), kStations - 1) << "the others are refused";
    EXPECT_EQ(CountUsers(), 2);
    Exec("DELETE FROM " + std::string(kUserTable) + " WHERE " + "\"User\" = 'twin'");
  }
}

// Two of three stations each take away one of the last two administrators
// while a third holds the write lock; whatever the order, one administrator
// stays.
TEST_P(RaceTest, TheLastTwoAdministratorsAreNeverBothTakenAway) {
  struct Case {
    const char* name;
    bool demoteFirst, demoteSecond;  // else delete
  };
  const Case cases[] = {
      {"both deleted", false, false},
      {"one deleted, one made an operator", false, true},
      {"both made operators", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM " + std::string(kUserTable));
    const std::int32_t first = AddUser("first", "f", kRightAdministrator);
    const std::int32_t second = AddUser("second", "s", kRightAdministrator);
    AddUser("op", "o", kRightOperator);
    const std::vector<int> statuses = RaceInProcesses(3, [&](int i) {
      if (i == 0) return HoldWriteLock(std::chrono::milliseconds(600));
      std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the lock is held by then
      const std::int32_t id = i == 1 ? first : second;
      if (!(i == 1 ? c.demoteFirst : c.demoteSecond)) return RunUsersCli({"delete", std::to_string(id)}, {});
      UserStore set;
      if (!set.Open()) return 3;
      const UserChangeResult r = set.ChangeUser(id, std::nullopt, std::nullopt, kRightOperator);
      return r.status == UserChange::Done ? 0 : r.status == UserChange::Refused ? 1 : 3;
    });
    EXPECT_EQ(statuses[0], 0) << "the lock holder";
    EXPECT_EQ(Count(statuses, 0), 2) << "one of the two changes";
    EXPECT_EQ(Count(statuses, 1), 1) << "the other refused";
    UserStore set;
    ASSERT_TRUE(set.Open());
    EXPECT_EQ(std::count_if(set.Rows().begin(), set.Rows().end(),
                            [](const User& u) { return u.right == kRightAdministrator; }),
              1);
  }
}

// The rest of the class, one after the other: what the first station did is
// seen by the check of the second, which read the table before it.
TEST_P(RaceTest, ChangesCheckTheTableAsItIsWhenTheyWrite) {
  const std::int32_t boss = AddUser("boss", "b", kRightAdministrator);
  const std::int32_t op = AddUser("op", "o", kRightOperator);
  const std::int32_t gone = AddUser("gone", "g", kRightOperator);
  UserStore stale;  // a station that read the table before the others changed it
  ASSERT_TRUE(stale.Open());
  RemoveUser(gone);
  AddUser("late", "l", kRightOperator);

  EXPECT_EQ(stale.ChangeUser(op, std::string("late"), std::nullopt, std::nullopt).refusal, UserRefusal::NameTaken);
  EXPECT_EQ(stale.AddUser("late", "x", kRightOperator).refusal, UserRefusal::NameTaken);
  EXPECT_EQ(stale.ChangeUser(gone, std::nullopt, std::string("new"), std::nullopt).status, UserChange::NotFound)
      << "a password set for a deleted user";
  EXPECT_EQ(stale.DeleteUser(gone).status, UserChange::NotFound) << "deleted twice is not a success";
  EXPECT_EQ(stale.ChangeUser(boss, std::nullopt, std::nullopt, kRightOperator).refusal,
            UserRefusal::LastAdministratorDemoted);
  EXPECT_EQ(StoredRight(boss), kRightAdministrator);

  // A password change leaves a name and right that another station changed alone.
  Exec("UPDATE " + std::string(kUserTable) +
       " SET \"Right\" = 0, \"User\" = 'promoted' WHERE \"User_ID\" = " + std::to_string(op));
  ASSERT_EQ(stale.ChangeUser(op, std::nullopt, std::string("new"), std::nullopt).status, UserChange::Done);
  EXPECT_EQ(StoredRight(op), kRightAdministrator);
  EXPECT_EQ(StoredPassword(op), "new");
  UserStore fresh;
  ASSERT_TRUE(fresh.Open());
  ASSERT_TRUE(fresh.FindById(op));
  EXPECT_EQ(fresh.Current().name, "promoted");
}

TEST_P(RaceTest, AnOlderTableWithANameTwiceOpensAndReportsIt) {
  DropNameIndex();
  AddUser("boss", "b", kRightAdministrator);
  AddUser("twin", "1", kRightOperator);
  AddUser("twin", "2", kRightOperator);
  std::string out, err;
  ASSERT_EQ(RunUsersCli({"list"}, {}, &out, &err), 0) << err;
  EXPECT_NE(out.find("twin"), std::string::npos);
  EXPECT_NE(err.find("more than one user is named twin"), std::string::npos) << err;
  EXPECT_EQ(RunUsersCli({"add", "twin"}, {"pw"}, nullptr, &err), 1);
  EXPECT_NE(err.find("another user has that name"), std::string::npos) << err;
  EXPECT_EQ(CountUsers(), 3);
}

TEST_P(RaceTest, ANewTableRefusesANameTwiceEvenToAWriterThatSkipsTheRules) {
  AddUser("boss", "b", kRightAdministrator);
  UserStore set;
  ASSERT_TRUE(set.Open());
  EXPECT_FALSE(set.AddNew("boss", "x", kRightOperator));
  EXPECT_EQ(CountUsers(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, RaceTest, ::testing::Values(Store::SQLite, Store::PostgreSQL), StoreName);

}  // namespace
