/*
 * Keeps the services' rows in one SQLite connection and lets the game go on when that fails. The
 * constructor opens the file, tries once more after moving a damaged one aside, and otherwise
 * falls back to memory. Run and Query take their statement from Prepare, which caches it by SQL
 * text, and fill it through Bind. While `db_` is null they return false or no rows. Failed and Run
 * share `failing_`, so a streak of failed writes costs one error line.
 */
#include "services/core/Database.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/prefs/SqliteMemory.h"

namespace services {
namespace fs = std::filesystem;
namespace {

std::string FileStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
  return buf;
}

}  // namespace

std::string UtcTimestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // Both parts come from the same clock reading, so the fraction belongs to the second shown. It
  // is padded to three digits: 42 ms past the second prints as `.042Z`, which keeps text order
  // equal to time order.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
  return fmt::format("{}.{:03}Z", buf, millis);
}

Database::Database(fs::path file) : file_(std::move(file)) { Open(); }

Database::~Database() { Close(); }

void Database::Close() {
  // SQLite refuses to close a connection that still has statements, so they go first.
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  statements_.clear();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void Database::Open() {
  std::string error;
  if (!file_.empty()) {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    Opened opened = TryOpen(error);
    if (opened == Opened::Ok) return;
    if (opened == Opened::Broken) {
      const fs::path aside = file_.string() + ".broken-" + FileStamp();
      fs::rename(file_, aside, ec);
      // SQLite finds these files by the database's name. They move along so that the damaged file
      // keeps rows not yet merged into it and the new one does not meet an old write-ahead log.
      // Either may be missing, so their errors are ignored.
      for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignore;
        fs::rename(file_.string() + suffix, aside.string() + suffix, ignore);
      }
      if (!ec && TryOpen(error) == Opened::Ok) {
        engine::Log::Error(fmt::format("The services log {} could not be read; moved to {}; starting a new one",
                                       file_.string(), aside.string()));
        return;
      }
    }
    engine::Log::Error(fmt::format("The services log cannot be kept at {} ({}); this session keeps it in memory",
                                   file_.string(), error));
    file_.clear();
  }
  if (TryOpen(error) != Opened::Ok) engine::Log::Error(fmt::format("The services log cannot be kept: {}", error));
}

Database::Opened Database::TryOpen(std::string& error) {
  Close();
  const std::string name = file_.empty() ? ":memory:" : file_.string();
  engine::UseSmallSqliteCaches();
  int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    return Opened::Unusable;
  }
  sqlite3_busy_timeout(db_, 50);
  sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  // A lost last row on power failure is acceptable for a log; a slow frame is not.
  sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  // A successful open does not prove that the file is a database, as SQLite reads it only when a
  // statement needs it. quick_check reads it through and gives the single row `ok` when it finds
  // nothing wrong.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  const bool sound = rc == SQLITE_ROW &&
                     std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  // A lock held by another connection says nothing about the content, so it must not count as
  // Broken and get the file moved.
  const bool locked = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
  if (!sound) error = rc == SQLITE_ROW ? "integrity check failed" : sqlite3_errmsg(db_);
  sqlite3_finalize(check);
  if (!sound) {
    Close();
    return locked ? Opened::Unusable : Opened::Broken;
  }
  // SQLite falls back to read-only when it may not write the file, even though read-write was
  // asked for, so the open alone does not show it.
  if (sqlite3_db_readonly(db_, "main")) {
    error = "the file is read-only";
    Close();
    return Opened::Unusable;
  }
  return Opened::Ok;
}

void Database::Failed(std::string_view what) {
  if (!failing_) {
    engine::Log::Error(fmt::format("The services log could not be written ({}): {}",
                                   db_ ? sqlite3_errmsg(db_) : "not open", what));
  }
  failing_ = true;
}

bool Database::Define(const char* sql) {
  if (!db_) return false;
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    engine::Log::Error(fmt::format("The services log tables could not be made: {}", message ? message : "?"));
    sqlite3_free(message);
    return false;
  }
  return true;
}

// Returned statements belong to `statements_` and last until Close, so callers reset them but
// never finalize them. A text that fails to compile is not stored and is tried again at the next
// call.
sqlite3_stmt* Database::Prepare(std::string_view sql) {
  if (!db_) return nullptr;
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
    engine::Log::Error(fmt::format("The services log cannot run '{}': {}", sql, sqlite3_errmsg(db_)));
    sqlite3_finalize(statement);
    return nullptr;
  }
  statements_.emplace(std::string(sql), statement);
  return statement;
}

bool Database::Bind(sqlite3_stmt* statement, const std::vector<Value>& params) {
  // A cached statement still holds the last call's values. Clearing them leaves a `?` without a
  // parameter as NULL instead of the previous row's value.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  for (size_t i = 0; i < params.size(); ++i) {
    const int at = static_cast<int>(i) + 1;
    int rc = std::visit(
        [&](const auto& v) -> int {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::nullptr_t>) {
            return sqlite3_bind_null(statement, at);
          } else if constexpr (std::is_same_v<V, std::int64_t>) {
            return sqlite3_bind_int64(statement, at, v);
          } else if constexpr (std::is_same_v<V, double>) {
            return sqlite3_bind_double(statement, at, v);
          } else {
            // SQLITE_TRANSIENT makes SQLite copy the text, as the cached statement outlives
            // `params`.
            return sqlite3_bind_text(statement, at, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
          }
        },
        params[i]);
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

bool Database::Run(std::string_view sql, const std::vector<Value>& params) {
  sqlite3_stmt* statement = Prepare(sql);
  if (!statement || !Bind(statement, params)) {
    Failed(sql);
    return false;
  }
  // One step completes a write; a statement that returns rows stops at its first and still counts
  // as success. The reset ends the run at once, so the cached statement holds no lock until its
  // next use.
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    Failed(sql);
    return false;
  }
  if (failing_) engine::Log::Info("The services log is written again");
  failing_ = false;
  return true;
}

std::vector<Database::Row> Database::Query(std::string_view sql, const std::vector<Value>& params) {
  std::vector<Row> rows;
  sqlite3_stmt* statement = Prepare(sql);
  if (!statement || !Bind(statement, params)) return rows;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    Row row;
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, c))); break;
        case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(statement, c)); break;
        case SQLITE_NULL: row.emplace_back(nullptr); break;
        default:
          row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                       static_cast<size_t>(sqlite3_column_bytes(statement, c))));
      }
    }
    rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) engine::Log::Error(fmt::format("The services log query failed: {}", sqlite3_errmsg(db_)));
  sqlite3_reset(statement);
  return rows;
}

}  // namespace services
