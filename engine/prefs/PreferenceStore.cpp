#include "engine/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/math/Math.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return false;
  }
  return true;
}

std::string Stamp() {
  std::time_t now = std::time(nullptr);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::localtime(&now));
  return buf;
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {
  if (!file_.empty()) Open();
}

PreferenceStore::~PreferenceStore() { Close(); }

void PreferenceStore::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void PreferenceStore::Open() {
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  std::string error;
  if (TryOpen(error)) return;
  MoveAside(error);
  if (!TryOpen(error)) {
    Close();
    values_.clear();
    Log::Error(fmt::format("Preferences cannot be stored at {} ({}); this session keeps them in memory",
                           file_.string(), error));
  }
}

bool PreferenceStore::TryOpen(std::string& error) {
  Close();
  values_.clear();
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    return false;
  }
  sqlite3_busy_timeout(db_, 50);
  // Reading proves the file is a sound database; a read-only one still opens.
  std::string ignored;
  Exec(db_, "PRAGMA journal_mode=WAL", ignored);
  Exec(db_, "PRAGMA synchronous=FULL", ignored);
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  bool sound = rc == SQLITE_ROW &&
               std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  if (!sound) error = rc == SQLITE_ROW ? "integrity check failed" : sqlite3_errmsg(db_);
  sqlite3_finalize(check);
  if (!sound) {
    Close();
    return false;
  }
  if (!sqlite3_db_readonly(db_, "main") &&
      !Exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value) WITHOUT ROWID", error)) {
    // Writes are refused (disk full, locked); what is there can still be read.
    Log::Error(fmt::format("Preferences at {} cannot be written: {}", file_.string(), error));
    failing_ = true;
  }
  sqlite3_stmt* read = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &read, nullptr);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    sqlite3_finalize(read);
    // A fresh read-only file has no table yet: nothing to read, not broken.
    if (sqlite3_db_readonly(db_, "main") && error.find("no such table") != std::string::npos) return true;
    Close();
    return false;
  }
  while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)));
    switch (sqlite3_column_type(read, 1)) {
      case SQLITE_INTEGER: values_[key] = static_cast<int>(sqlite3_column_int64(read, 1)); break;
      case SQLITE_FLOAT: values_[key] = static_cast<float>(sqlite3_column_double(read, 1)); break;
      default: break;  // not ours; ignored
    }
  }
  bool done = rc == SQLITE_DONE;
  if (!done) error = sqlite3_errmsg(db_);
  sqlite3_finalize(read);
  if (!done) {
    Close();
    values_.clear();
    return false;
  }
  if (sqlite3_db_readonly(db_, "main")) {
    Log::Error(fmt::format("Preferences at {} are read-only; changes are kept in memory", file_.string()));
    failing_ = true;
  }
  return true;
}

void PreferenceStore::MoveAside(const std::string& reason) {
  Close();
  const fs::path aside = file_.string() + ".broken-" + Stamp();
  std::error_code ec;
  bool moved = false;
  if (fs::exists(file_, ec)) {
    fs::rename(file_, aside, ec);
    moved = !ec;
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code ignore;
      fs::path side = file_.string() + suffix;
      if (fs::exists(side, ignore)) fs::rename(side, aside.string() + suffix, ignore);
    }
  }
  if (moved) {
    Log::Error(fmt::format("Preferences at {} could not be read ({}); moved to {}; starting on defaults",
                           file_.string(), reason, aside.string()));
  } else {
    Log::Error(fmt::format("Preferences at {} could not be read ({}); starting on defaults", file_.string(),
                           reason));
  }
}

int PreferenceStore::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : 0;
}

float PreferenceStore::GetFloat(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0.f;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : 0.f;
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  unsaved_.emplace(key);
  Save();
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  values_[std::string(key)] = value;
  unsaved_.emplace(key);
  Save();
}

void PreferenceStore::AddInt(std::string_view key, int delta) { SetInt(key, WrappingAdd(GetInt(key), delta)); }

void PreferenceStore::AddFloat(std::string_view key, float delta) { SetFloat(key, GetFloat(key) + delta); }

void PreferenceStore::Save() {
  if (!db_ || unsaved_.empty()) return;
  std::string error;
  bool ok = Exec(db_, "BEGIN IMMEDIATE", error);
  if (ok) ok = Exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value) WITHOUT ROWID", error);
  sqlite3_stmt* put = nullptr;
  if (ok && sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)", -1, &put,
                               nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    ok = false;
  }
  for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
    const Value& v = values_[*it];
    sqlite3_bind_text(put, 1, it->c_str(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
    if (const int* i = std::get_if<int>(&v)) {
      sqlite3_bind_int(put, 2, *i);
    } else {
      sqlite3_bind_double(put, 2, std::get<float>(v));
    }
    if (sqlite3_step(put) != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      ok = false;
    }
    sqlite3_reset(put);
  }
  sqlite3_finalize(put);
  if (ok) ok = Exec(db_, "COMMIT", error);
  if (!ok) {
    std::string ignored;
    Exec(db_, "ROLLBACK", ignored);
    if (!failing_) {
      Log::Error(fmt::format(
          "Preferences could not be saved to {} ({}); they are kept in memory and saved with the next change",
          file_.string(), error));
    }
    failing_ = true;
    return;
  }
  unsaved_.clear();
  if (failing_) Log::Info(fmt::format("Preferences are saved to {} again", file_.string()));
  failing_ = false;
}

}  // namespace engine
