// The services log on disk as other programs and the device may leave it:
// rows it did not write, locked by another program, a read-only file or
// folder, garbage. Only garbage is moved aside; nothing that was in the file
// is ever lost, and the game always gets a log to write to.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "services/core/Database.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/StoreLock.h"

namespace {
namespace fs = std::filesystem;
using services::Database;

constexpr const char* kTable = "CREATE TABLE IF NOT EXISTS log (at TEXT, what TEXT)";
constexpr const char* kInsert = "INSERT INTO log VALUES (?, ?)";

struct DatabaseFaults : testing::Test {
  testsupport::TempDir dir;
  fs::path file() const { return dir.path() / "services.db"; }

  void Sql(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  }
  // A log of an earlier session: two rows.
  void Seed() {
    Database db(file());
    ASSERT_TRUE(db.Define(kTable));
    ASSERT_TRUE(db.Run(kInsert, {"earlier", "one"}));
    ASSERT_TRUE(db.Run(kInsert, {"earlier", "two"}));
  }
  // The rows of the file itself, read as another program would.
  size_t RowsOnDisk() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* count = nullptr;
    size_t n = 0;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM log", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
      n = static_cast<size_t>(sqlite3_column_int64(count, 0));
    sqlite3_finalize(count);
    sqlite3_close(db);
    return n;
  }
  size_t MovedAside() const {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      n += entry.path().filename().string().starts_with("services.db.broken-") ? 1 : 0;
    return n;
  }
  // Runs `session` as an ordinary user (root may write anywhere) in a child
  // process; its exit code.
  int AsOrdinaryUser(const std::function<int()>& session) {
    pid_t child = fork();
    if (child == 0) {
      if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
      engine::Log::SetEcho(false);
      _exit(session());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
  }
};

// A session on a log it cannot keep on disk: one error line saying `why`,
// a log in memory that takes rows, and the file as it was. 0 when so.
int PlaysOnInMemory(const fs::path& file, const char* why) {
  engine::LogCapture log;
  Database db(file);
  if (!db.file().empty()) return 1;
  if (!db.Define(kTable) || !db.Run(kInsert, {"now", "row"}) || db.Query("SELECT * FROM log").size() != 1) return 2;
  const auto errors = log.Texts(engine::LogLevel::Error);
  if (errors.size() != 1 || errors[0].find(why) == std::string::npos) return 3;
  return 0;
}

TEST_F(DatabaseFaults, RowsItDidNotWriteAreKeptAndTheLogGoesOn) {
  Seed();
  Sql("INSERT INTO log VALUES (NULL, x'00ff'); INSERT INTO log VALUES (1e999, CAST(x'fffe' AS TEXT));"
      "CREATE TABLE theirs (anything)");
  engine::LogCapture log;
  Database db(file());
  EXPECT_TRUE(db.Define(kTable));
  EXPECT_TRUE(db.Run(kInsert, {"now", "three"}));
  EXPECT_EQ(db.Query("SELECT * FROM log").size(), 5u);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
  EXPECT_EQ(MovedAside(), 0u);
}

// A lock is not damage: the session logs in memory and the file, untouched,
// is the log again once the other program lets go.
TEST_F(DatabaseFaults, ALogLockedByAnotherProgramIsLeftAloneAndUsedOnceReleased) {
  Seed();
  {
    testsupport::StoreLock lock(file());
    EXPECT_EQ(PlaysOnInMemory(file(), "database is locked"), 0);
  }
  EXPECT_EQ(MovedAside(), 0u);
  EXPECT_EQ(RowsOnDisk(), 2u);
  Database db(file());
  EXPECT_EQ(db.file(), file());
  EXPECT_TRUE(db.Run(kInsert, {"later", "three"}));
  EXPECT_EQ(RowsOnDisk(), 3u);
}

TEST_F(DatabaseFaults, AReadOnlyLogIsLeftAloneAndTheSessionLogsInMemory) {
  Seed();
  std::error_code ec;
  fs::permissions(dir.path(), fs::perms::all, fs::perm_options::add, ec);
  fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace, ec);
  EXPECT_EQ(AsOrdinaryUser([&] { return PlaysOnInMemory(file(), "read-only"); }), 0)
      << "1 kept on disk, 2 takes no rows, 3 not said once, 100 no user to play as";
  fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add, ec);
  EXPECT_EQ(MovedAside(), 0u);
  EXPECT_EQ(RowsOnDisk(), 2u);
}

TEST_F(DatabaseFaults, ALogInAFolderThePlayerCannotWriteIsLeftAlone) {
  Seed();
  std::error_code ec;
  fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove, ec);
  EXPECT_EQ(AsOrdinaryUser([&] { return PlaysOnInMemory(file(), "keeps it in memory"); }), 0)
      << "1 kept on disk, 2 takes no rows, 3 not said once, 100 no user to play as";
  fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add, ec);
  EXPECT_EQ(MovedAside(), 0u);
  EXPECT_EQ(RowsOnDisk(), 2u);
}

}  // namespace
