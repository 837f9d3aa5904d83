#pragma once
// The services' local log: what the game sent to the remote services, one
// row per event, impression or start-up, in <dataDir>/services.db (SQLite,
// WAL, one transaction per row), or in memory when there is no data folder.
// Each service creates and documents its own tables.
//
// Every value is bound as a statement parameter (`?`), never spliced into
// the text: names and values come from outside and cannot change what a
// statement does.
//
// Faults: a file that is not a sound database is moved aside
// ("<file>.broken-<time>") and a fresh one started; when no file can be
// used the log lives in memory for the session. Either way an error line
// says so. A write that fails is logged once per streak of failures and
// the game goes on.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace services {

class Database {
 public:
  using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
  using Row = std::vector<Value>;

 private:
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
  bool failing_ = false;

 public:
  // An empty path keeps the log in memory.
  explicit Database(std::filesystem::path file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // A script of fixed statements (table definitions); no values.
  bool Define(const char* sql);
  // One statement with its `?` parameters bound in order.
  bool Run(std::string_view sql, const std::vector<Value>& params = {});
  // The rows of one query; empty (and an error line) when it fails.
  std::vector<Row> Query(std::string_view sql, const std::vector<Value>& params = {});

  // Empty when in memory.
  const std::filesystem::path& file() const { return file_; }

 private:
  enum class Opened { Ok, Broken, Unusable };
  void Open();
  Opened TryOpen(std::string& error);
  void Close();
  sqlite3_stmt* Prepare(std::string_view sql);
  bool Bind(sqlite3_stmt* statement, const std::vector<Value>& params);
  void Failed(std::string_view what);
};

// Wall-clock time as rows carry it: UTC, ISO 8601 with milliseconds.
std::string UtcTimestamp();

}  // namespace services
