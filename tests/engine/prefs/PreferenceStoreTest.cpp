#include <gtest/gtest.h>

#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/support/EngineFixture.h"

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
