#include <gtest/gtest.h>

#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StoreLock.h"

namespace {
using engine::PreferenceStore;
namespace fs = std::filesystem;

struct Prefs : testing::Test {
  testsupport::TempDir dir;
  fs::path file() const { return dir.path() / "prefs.db"; }
};

TEST_F(Prefs, ValuesPersistAcrossReopenByCaseSensitiveKey) {
  {
    PreferenceStore s(file());
    EXPECT_EQ(s.GetInt("SelectedLevel"), 0);
    EXPECT_EQ(s.GetFloat("age"), 0.f);
    s.SetInt("SelectedLevel", 2);
    s.SetInt("quality", 1);
    s.SetInt("Quality", 3);
    s.SetFloat("age", 12.5f);
  }
  PreferenceStore s(file());
  EXPECT_TRUE(s.saving());
  EXPECT_EQ(s.GetInt("SelectedLevel"), 2);
  EXPECT_EQ(s.GetInt("selectedlevel"), 0);
  EXPECT_EQ(s.GetInt("quality"), 1);
  EXPECT_EQ(s.GetInt("Quality"), 3);
  EXPECT_EQ(s.GetFloat("age"), 12.5f);
  // A key of the other type reads as 0.
  EXPECT_EQ(s.GetInt("age"), 0);
  EXPECT_EQ(s.GetFloat("quality"), 0.f);
}

TEST_F(Prefs, IntegerAddWrapsAtTheLimits) {
  PreferenceStore s(file());
  s.AddInt("unlockLevels", 1);
  EXPECT_EQ(s.GetInt("unlockLevels"), 1);
  s.SetInt("big", INT_MAX);
  s.AddInt("big", 1);
  EXPECT_EQ(s.GetInt("big"), INT_MIN);
  s.AddFloat("age", 0.5f);
  EXPECT_EQ(s.GetFloat("age"), 0.5f);
}

TEST_F(Prefs, ACorruptStoreIsMovedAsideAndTheGameStartsOnDefaults) {
  std::ofstream(file()) << "this is not a database, it is a lullaby";
  engine::LogCapture log;
  {
    PreferenceStore s(file());
    EXPECT_EQ(s.GetInt("Sound"), 0);
    s.SetInt("Sound", 1);
    EXPECT_TRUE(s.saving());
  }
  ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find("moved to"), std::string::npos);
  int kept = 0;
  for (auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().rfind("prefs.db.broken-", 0) == 0) ++kept;
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(PreferenceStore(file()).GetInt("Sound"), 1);
}

TEST_F(Prefs, AStoreThatCannotBeOpenedIsMovedAside) {
  fs::create_directories(file());  // a folder where the file should be
  engine::LogCapture log;
  PreferenceStore s(file());
  s.SetInt("Sound", 1);
  EXPECT_TRUE(s.saving());
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
}

TEST_F(Prefs, RefusedWritesKeepValuesInMemoryLogOnceAndRetry) {
  PreferenceStore s(file());
  s.SetInt("Sound", 1);
  // Another connection holds the write lock: writes are refused for now.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  engine::LogCapture log;
  s.SetInt("Sound", 0);
  s.SetInt("quality", 2);
  EXPECT_EQ(s.GetInt("Sound"), 0);
  EXPECT_EQ(s.GetInt("quality"), 2);
  EXPECT_FALSE(s.saving());
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  s.SetInt("age", 3);
  EXPECT_TRUE(s.saving());
  EXPECT_EQ(s.unsavedCount(), 0u);
  PreferenceStore reopened(file());
  EXPECT_EQ(reopened.GetInt("Sound"), 0);
  EXPECT_EQ(reopened.GetInt("quality"), 2);
  EXPECT_EQ(reopened.GetInt("age"), 3);
}

TEST_F(Prefs, AKilledProcessLosesAtMostTheWriteInFlight) {
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipefd[0]);
    engine::Log::SetEcho(false);
    PreferenceStore s(file());
    for (int i = 0;; ++i) {
      s.SetInt("key" + std::to_string(i), i);
      // Acknowledged only once the setter returned.
      if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  close(pipefd[1]);
  int acked = -1;
  int value = 0;
  while (acked < 200 && read(pipefd[0], &value, sizeof value) == sizeof value) acked = value;
  kill(child, SIGKILL);
  while (read(pipefd[0], &value, sizeof value) == sizeof value) acked = value;
  close(pipefd[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  PreferenceStore s(file());
  for (int i = 0; i <= acked; ++i) ASSERT_EQ(s.GetInt("key" + std::to_string(i)), i) << "lost write " << i;
  // Beyond the acknowledged writes there is at most the one in flight.
  EXPECT_FALSE(s.HasKey("key" + std::to_string(acked + 2)));
}

TEST(PrefsInMemory, AnEmptyPathKeepsEverythingInMemory) {
  PreferenceStore s({});
  s.SetInt("Sound", 1);
  EXPECT_EQ(s.GetInt("Sound"), 1);
  EXPECT_FALSE(s.saving());
}

}  // namespace

namespace {
using engine::PreferenceStore;
namespace fs = std::filesystem;

struct PrefsFaults : testing::Test {
  testsupport::TempDir dir;
  fs::path file() const { return dir.path() / "prefs.db"; }
  void Seed(std::initializer_list<std::pair<const char*, int>> values) {
    PreferenceStore s(file());
    for (auto& [k, v] : values) s.SetInt(k, v);
  }
  // Runs sql on the store's file directly, as another program would.
  void Sql(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  }
  size_t BrokenCopies() const {
    size_t kept = 0;
    for (auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().find(".broken-") != std::string::npos) ++kept;
    return kept;
  }
};

// A lock is not damage: the store is kept, what could be read is played on,
// and what changed meanwhile reaches the disk once the lock goes.
TEST_F(PrefsFaults, AStoreLockedByAnotherProgramIsReadAndSavedOnceReleased) {
  Seed({{"unlockLevels", 2}, {"Sound", 1}});
  engine::LogCapture log;
  testsupport::StoreLock lock(file());
  auto started = std::chrono::steady_clock::now();
  PreferenceStore s(file());
  auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::milliseconds(PreferenceStore::kLockWaitMs - 100));
  EXPECT_LT(waited, std::chrono::milliseconds(PreferenceStore::kLockWaitMs * 3));
  EXPECT_EQ(s.GetInt("unlockLevels"), 2);
  EXPECT_EQ(s.GetInt("Sound"), 1);
  s.AddInt("unlockLevels", 1);
  s.SetInt("SelectedLevel", 3);
  EXPECT_FALSE(s.saving());
  ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find("locked"), std::string::npos);
  s.Poll(PreferenceStore::kRetrySeconds + 0.1);  // still locked: kept, no new line
  EXPECT_FALSE(s.saving());
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);

  lock.Release();
  s.Poll(PreferenceStore::kRetrySeconds + 1.0);  // before the next retry
  EXPECT_FALSE(s.saving());
  s.Poll(2 * PreferenceStore::kRetrySeconds + 0.2);
  EXPECT_TRUE(s.saving());
  EXPECT_EQ(s.unsavedCount(), 0u);
  EXPECT_EQ(BrokenCopies(), 0u);
  PreferenceStore reopened(file());
  EXPECT_EQ(reopened.GetInt("unlockLevels"), 3);
  EXPECT_EQ(reopened.GetInt("SelectedLevel"), 3);
  EXPECT_EQ(reopened.GetInt("Sound"), 1);
}

// Rows another program (or a damaged write) left: no key, text, blobs, NULL,
// floats beyond float or not finite, integers beyond int. None stops the
// game; the rows that are ours are read; one line says what was skipped.
TEST_F(PrefsFaults, RowsThatAreNotOursAreSkippedWithOneLine) {
  // A table of rowid kind (as another tool makes it) lets a NULL key in.
  Sql("CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('Sound', 1);"
      "INSERT INTO prefs VALUES (NULL, 5); INSERT INTO prefs VALUES ('text', 'hello');"
      "INSERT INTO prefs VALUES ('blob', x'00ff'); INSERT INTO prefs VALUES ('null', NULL);"
      "INSERT INTO prefs VALUES ('huge', 1e300); INSERT INTO prefs VALUES ('inf', 9e999);"
      "INSERT INTO prefs VALUES ('ninf', -9e999); INSERT INTO prefs VALUES ('wide', 4294967297);"
      "INSERT INTO prefs VALUES (CAST(x'fffe' AS TEXT), 2); INSERT INTO prefs VALUES ('age', 12.5)");
  engine::LogCapture log;
  PreferenceStore s(file());
  EXPECT_TRUE(s.saving());
  EXPECT_EQ(s.GetInt("Sound"), 1);
  EXPECT_EQ(s.GetFloat("age"), 12.5f);
  EXPECT_EQ(s.GetInt(std::string("\xff\xfe")), 2);
  for (const char* key : {"text", "blob", "null", "huge", "inf", "ninf", "wide"}) EXPECT_FALSE(s.HasKey(key)) << key;
  ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find("skipped 8 row"), std::string::npos);
  EXPECT_EQ(BrokenCopies(), 0u);
}

TEST_F(PrefsFaults, AFloatThatIsNotFiniteIsNeverStored) {
  PreferenceStore s(file());
  s.SetFloat("age", 12.f);
  engine::LogCapture log;
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()})
    EXPECT_FALSE(s.SetFloat("age", bad));
  EXPECT_FALSE(s.AddFloat("age", std::numeric_limits<float>::max()) && s.AddFloat("age", std::numeric_limits<float>::max()));
  EXPECT_TRUE(std::isfinite(s.GetFloat("age")));
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 4u);
  EXPECT_TRUE(std::isfinite(PreferenceStore(file()).GetFloat("age")));
}

// The player cannot write the folder (a store copied from a read-only
// medium, a locked-down device): the stored values are played on, changes
// are kept in memory, one line says so, and the file is left as it was.
TEST_F(PrefsFaults, AStoreInAFolderThePlayerCannotWriteIsReadAndPlayedOn) {
  Seed({{"unlockLevels", 3}, {"Sound", 1}});
  const auto before = fs::last_write_time(file());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Root may write anywhere: play as an ordinary user then.
    std::error_code ec;
    if (getuid() == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    } else {
      fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove, ec);
    }
    engine::Log::SetEcho(false);
    engine::LogCapture log;
    {
      PreferenceStore s(file());
      if (s.GetInt("unlockLevels") != 3 || s.GetInt("Sound") != 1) _exit(11);
      s.SetInt("Sound", 0);
      s.AddInt("unlockLevels", 1);
      s.Poll(100.0);
      if (s.GetInt("Sound") != 0 || s.GetInt("unlockLevels") != 4 || s.saving()) _exit(12);
    }
    auto errors = log.Texts(engine::LogLevel::Error);
    if (errors.size() != 1 || errors[0].find("cannot be written") == std::string::npos) _exit(13);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::error_code ec;
  fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add, ec);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no user to play as, 11 not read, 12 not kept, 13 not said once";
  EXPECT_EQ(fs::last_write_time(file()), before);
  EXPECT_EQ(BrokenCopies(), 0u);
  EXPECT_EQ(PreferenceStore(file()).GetInt("unlockLevels"), 3);
}

}  // namespace
