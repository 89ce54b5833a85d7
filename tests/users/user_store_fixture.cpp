/*
 * Implements the users test surroundings: a scratch directory with its own HOME and ODBCINI, a
 * parameterized fixture that registers a data source there and creates an empty user table on
 * SQLite or PostgreSQL, small helpers that each open a fresh UserStore or connection, and a
 * fork-based race runner. SetUp order matters: the scratch directory and environment must exist
 * before RegisterDataSource(dir_) is called, and the table is created last.
 */
#include "tests/users/user_store_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/profile.h"
#include "users/data_source.h"
#include "users/odbc_connection.h"
#include "users/user_store.h"

// Gives the parameterized cases readable suffixes, SQLite or PostgreSQL, in the test names.
std::string StoreName(const ::testing::TestParamInfo<Store>& info) {
  return info.param == Store::SQLite ? "SQLite" : "PostgreSQL";
}

ScratchDirectory::ScratchDirectory() {
  std::error_code ec;
  // Taken before anything else so the destructor can go back; if it fails the string is empty and
  // the destructor skips the chdir.
  oldCwd_ = std::filesystem::current_path(ec).string();
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "ocularis-users-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern becomes the real directory name; on failure
  // path_ stays empty and SetUp fails.
  if (ec || !mkdtemp(pattern.data())) return;
  made_ = pattern;
  // made_ is set and the environment pointed here before chdir, so even when entering fails the
  // directory is still removed and the developer's own settings stay untouched.
  setenv("HOME", pattern.c_str(), 1);
  setenv("ODBCINI", (pattern + "/odbc.ini").c_str(), 1);
  if (chdir(pattern.c_str()) != 0) return;
  // path_ is set only after chdir succeeds, so a non-empty Path means the test really runs inside
  // the directory.
  path_ = pattern + "/";
}

ScratchDirectory::~ScratchDirectory() {
  // Leaves the directory before removing it, so the process is not left in a deleted working
  // directory.
  if (!oldCwd_.empty() && chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldCwd_;
  std::error_code ec;
  if (!made_.empty()) std::filesystem::remove_all(made_, ec);
}

void ScratchDirectoryTest::SetUp() {
  // A fresh directory for each test; TearDown's reset destroys it, returning and removing.
  scratch_.emplace();
  dir_ = scratch_->Path();
  ASSERT_FALSE(dir_.empty()) << "no scratch directory";
}

void UserStoreTest::SetUp() {
  const char* pg = std::getenv("OCULARIS_TEST_PG_ATTRIBUTES");
  // Checked before the scratch directory is made, so a skipped PostgreSQL case creates nothing.
  if (GetParam() == Store::PostgreSQL && (!pg || !*pg)) GTEST_SKIP() << "no PostgreSQL server (with_postgres.sh)";
  ScratchDirectoryTest::SetUp();
  if (HasFatalFailure()) return;
  // Only the PostgreSQL case writes a driver and attributes into Ocularis.ini before registration;
  // the SQLite case writes nothing there.
  if (GetParam() == Store::PostgreSQL) {
    Profile settings(dir_ + "Ocularis.ini");
    ASSERT_TRUE(settings.WriteString("USERDB", "DRIVER", "PostgreSQL Unicode"));
    ASSERT_TRUE(settings.WriteString("USERDB", "ATTRIBUTES", pg));
  }
  ASSERT_NE(RegisterDataSource(dir_), 0);
  std::string error;
  if (GetParam() == Store::PostgreSQL) {
    auto c = OdbcConnection::Connect(kUserConnect, &error);
    ASSERT_TRUE(c) << error;
    // A server keeps its table between runs, so it is dropped first; CreateTable refuses an
    // existing table.
    ASSERT_TRUE(c->Execute("DROP TABLE IF EXISTS " + c->Quote(kUserTable)).ok);
  }
  // The installation step's connection may create the database file.
  ASSERT_TRUE(UserStore::CreateTable(std::string(kUserConnect) + ";NoCreat=0", &error)) << error;
}

// Ids come from the database, so the new id is taken as the largest id after a requery; this
// assumes the new row gets the largest id and that no other process adds rows meanwhile.
std::int32_t UserStoreTest::AddUser(const std::string& name, const std::string& storedPassword, std::int32_t right) {
  UserStore set;
  EXPECT_TRUE(set.Open()) << set.LastError();
  EXPECT_TRUE(set.AddNew(name, storedPassword, right)) << set.LastError();
  EXPECT_TRUE(set.Requery());
  std::int32_t id = 0;
  for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) id = std::max(id, set.Current().userId);
  return id;
}

void UserStoreTest::RemoveUser(std::int32_t id) {
  UserStore set;
  ASSERT_TRUE(set.Open());
  ASSERT_TRUE(set.FindById(id));
  ASSERT_TRUE(set.DeleteCurrent()) << set.LastError();
}

std::string UserStoreTest::StoredPassword(std::int32_t id) {
  UserStore set;
  EXPECT_TRUE(set.Open());
  EXPECT_TRUE(set.FindById(id)) << "no user " << id;
  return set.Current().password;
}

std::int32_t UserStoreTest::StoredRight(std::int32_t id) {
  UserStore set;
  EXPECT_TRUE(set.Open());
  EXPECT_TRUE(set.FindById(id)) << "no user " << id;
  return set.Current().right;
}

std::int64_t UserStoreTest::CountUsers() {
  UserStore set;
  // -1 marks a store that failed to open, distinct from an empty table's 0.
  if (!set.Open()) return -1;
  std::int64_t n = 0;
  for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) ++n;
  return n;
}

void UserStoreTest::Exec(const std::string& sql) {
  std::string error;
  // Each call opens and drops its own connection, so nothing stays open in the parent when
  // RaceInProcesses forks.
  auto c = OdbcConnection::Connect(kUserConnect, &error);
  ASSERT_TRUE(c) << error;
  const OdbcResult r = c->Execute(sql);
  ASSERT_TRUE(r.ok) << r.error;
}

void UserStoreTest::DropNameIndex() {
  std::string error;
  auto c = OdbcConnection::Connect(kUserConnect, &error);
  ASSERT_TRUE(c) << error;
  const OdbcResult r = c->Execute("DROP INDEX " + c->Quote(kUserNameIndex));
  ASSERT_TRUE(r.ok) << r.error;
}

std::vector<int> RaceInProcesses(int n, const std::function<int(int)>& body, unsigned timeoutSeconds) {
  // -1 stays for any child that could not be forked, was killed, or did not exit normally.
  std::vector<int> statuses(static_cast<std::size_t>(n), -1);
  int start[2];
  if (pipe(start) != 0) {
    ADD_FAILURE() << "no pipe";
    return statuses;
  }
  std::fflush(nullptr);  // else every child writes what the parent had buffered
  std::vector<pid_t> children;
  for (int i = 0; i < n; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      // The child closes its copy of the write end; otherwise its own open write end would keep
      // read from ever seeing end of file.
      close(start[1]);
      char c;
      // Blocks until the parent closes its end: every child goes at once.
      while (read(start[0], &c, 1) < 0 && errno == EINTR) {
      }
      // The alarm starts only after release, so waiting for the other forks does not count;
      // SIGALRM's default action ends the child, which then reads as -1.
      alarm(timeoutSeconds);
      const int status = body(i);
      std::fflush(nullptr);
      // _exit skips atexit handlers and static destructors inherited from the parent, including
      // gtest's, so the child cannot report or clean up in the parent's name; its output was
      // flushed just before.
      _exit(status);
    }
    if (pid < 0) ADD_FAILURE() << "fork failed";
    // A failed fork's -1 is still pushed so statuses keep their index; it is skipped when waiting.
    children.push_back(pid);
  }
  // Closing both parent ends releases all children at once: with every write end closed, their
  // reads return 0.
  close(start[0]);
  close(start[1]);
  for (std::size_t i = 0; i < children.size(); ++i) {
    int status = 0;
    if (children[i] > 0 && waitpid(children[i], &status, 0) == children[i] && WIFEXITED(status))
      statuses[i] = WEXITSTATUS(status);
  }
  return statuses;
}
