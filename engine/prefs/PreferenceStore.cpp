/*
 * Keeps int and float preferences in memory, backed by a one-table SQLite file. Getters read only
 * values_; setters change values_, note the key in unsaved_ and try to save at once. Opening sorts
 * the file into usable, locked, read-only or broken, and all but the first leave the game running
 * on what could be read or on defaults. Poll has to be called regularly with a running clock: it
 * reconnects to a locked file and repeats failed saves. A key stays in unsaved_ until a commit
 * holding it succeeds.
 */
#include "engine/prefs/PreferenceStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/prefs/SqliteMemory.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// How long a write in play may wait for another program's lock before it is
// kept for later: a frame must not stall.
constexpr int kWriteWaitMs = 50;

// `error` is written only on failure, `code` either way. SQLite allocates the message, so it is
// copied and then released with sqlite3_free.
bool Exec(sqlite3* db, const char* sql, std::string& error, int* code = nullptr) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (code) *code = rc;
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

// Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
bool IsLock(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
bool IsReadOnly(int rc) { return (rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_PERM; }

// The player may write the file (or create it) in its folder.
bool Writable(const fs::path& file) {
  std::error_code ec;
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  // SQLite creates its journal files next to the database, so a writable file in a read-only
  // folder is not enough.
  if (access(folder.c_str(), W_OK) != 0) return false;
  return !fs::exists(file, ec) || access(file.c_str(), W_OK) == 0;
}

// file:/path?immutable=1, the path percent-encoded.
std::string ImmutableUri(const fs::path& file) {
  std::error_code ec;
  std::string path = fs::absolute(file, ec).string();
  std::string uri = "file:";
  // Unsigned, because std::isalnum is undefined for negative values. Bytes outside the plain set
  // are escaped, so "a b" becomes "a%20b" and a '?' in a name cannot start the query part.
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += fmt::format("%{:02X}", c);
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {
  // With an empty path db_ stays null and preferences live in memory only.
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
  switch (TryOpen(error, kLockWaitMs, values_)) {
    case Opened::Yes: return;
    case Opened::Locked:
      ReadWhatCanBeRead();
      locked_ = true;
      // Compared with the time given to Poll, so the first reconnect waits until that clock
      // reaches kRetrySeconds.
      retryAt_ = kRetrySeconds;
      Log::Error(fmt::format("Preferences at {} are locked by another program ({}); playing on what could be "
                             "read, changes are kept in memory and saved once it lets go",
                             file_.string(), error));
      return;
    case Opened::ReadOnly:
      ReadWhatCanBeRead();
      // Poll returns at once when this is set: a read-only file is not tried again this session.
      readOnly_ = true;
      Log::Error(fmt::format("Preferences at {} cannot be written ({}); playing on the stored values, changes "
                             "are kept in memory this session",
                             file_.string(), error));
      return;
    case Opened::Broken: break;
  }
  // With the broken file out of the way, the second TryOpen can create a new one. If that fails
  // too, the session stays in memory and Poll does not retry.
  MoveAside(error);
  if (TryOpen(error, kLockWaitMs, values_) != Opened::Yes) {
    Close();
    values_.clear();
    readOnly_ = true;
    Log::Error(fmt::format("Preferences cannot be stored at {} ({}); this session keeps them in memory",
                           file_.string(), error));
  }
}

// Leaves db_ open only when it returns Yes; every other result leaves it closed and `into` empty.
// `waitMs` bounds the wait for another program's lock while opening.
PreferenceStore::Opened PreferenceStore::TryOpen(std::string& error, int waitMs, Values& into) {
  Close();
  into.clear();
  std::error_code ec;
  if (fs::exists(file_, ec) && !fs::is_regular_file(file_, ec)) {
    error = "not a regular file";
    return Opened::Broken;
  }
  // Asked beforehand because SQLite, told to open a write-protected file for writing, may quietly
  // open it for reading only.
  if (!Writable(file_)) {
    error = "the folder or the file is read-only";
    return Opened::ReadOnly;
  }
  UseSmallSqliteCaches();
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code) {
    // The message belongs to the connection and must be copied before Close. A failed open can
    // still leave a handle to close.
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    Close();
    into.clear();
    if (IsLock(code)) return Opened::Locked;
    if (IsReadOnly(code)) return Opened::ReadOnly;
    return Opened::Broken;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(db_, waitMs);
  // Switching to WAL needs the file to itself: the first sign of another
  // program's lock.
  if (!Exec(db_, "PRAGMA journal_mode=WAL", error, &rc) && IsLock(rc)) return fail(rc);
  // In WAL mode FULL syncs the log at each commit, so a saved preference survives a power cut.
  Exec(db_, "PRAGMA synchronous=FULL", error);
  // Reading proves the file is a sound database.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
  // A sound file answers with the single row "ok". The text belongs to the statement, so it is
  // compared before the finalize.
  bool sound = verdict && std::string_view(reinterpret_cast<const char*>(verdict)) == "ok";
  sqlite3_finalize(check);
  if (!sound) {
    // Without a row the code still tells a lock from damage; a row with other text is a report of
    // damage.
    if (rc != SQLITE_ROW) return fail(rc);
    Close();
    error = "integrity check failed";
    return Opened::Broken;
  }
  if (!Exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value) WITHOUT ROWID", error, &rc)) {
    if (IsLock(rc) || IsReadOnly(rc)) return fail(rc);
    // Writes are refused (disk full); what is there can still be read.
    Log::Error(fmt::format("Preferences at {} cannot be written: {}", file_.string(), error));
    failing_ = true;
  }
  if (!ReadRows(db_, into, error, &rc)) return fail(rc);
  sqlite3_busy_timeout(db_, kWriteWaitMs);
  return Opened::Yes;
}

// Reads over a connection of its own and leaves db_ null, so later saves do nothing but leave
// their keys in unsaved_.
void PreferenceStore::ReadWhatCanBeRead() {
  Close();
  std::error_code ec;
  if (!fs::is_regular_file(file_, ec)) return;
  UseSmallSqliteCaches();
  // A plain read-only open sees the latest commits; a file whose journal
  // cannot be opened is read as it stands.
  for (bool immutable : {false, true}) {
    sqlite3* db = nullptr;
    std::string name = immutable ? ImmutableUri(file_) : file_.string();
    // immutable=1 makes SQLite ignore locks and the write-ahead log, so commits still in the log
    // are missed. That is why it comes second. The parameter works only with URI names enabled.
    int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
    std::string error;
    int rc = SQLITE_OK;
    bool read = sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK && ReadRows(db, values_, error, &rc);
    sqlite3_close(db);
    if (read) return;
    // Drops the rows of a read that failed halfway, so the next try starts empty.
    values_.clear();
  }
}

// Adds the rows to `into` without clearing it. On false it may hold part of the table, which the
// callers discard. `code` must not be null.
bool PreferenceStore::ReadRows(sqlite3* db, Values& into, std::string& error, int* code) {
  sqlite3_stmt* read = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &read, nullptr);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    *code = rc;
    sqlite3_finalize(read);
    // A fresh file has no table yet: nothing to read, not broken.
    return error.find("no such table") != std::string::npos;
  }
  int skipped = 0;
  while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(read, 0);
    if (!text) {
      ++skipped;
      continue;
    }
    // The length comes from SQLite, so a key containing a zero byte is kept whole.
    std::string key(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(read, 0)));
    switch (sqlite3_column_type(read, 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(read, 1);
        // SQLite integers have 64 bits: 3000000000 is skipped, not wrapped to a negative int.
        if (v < INT_MIN || v > INT_MAX) {
          ++skipped;
        } else {
          into[key] = static_cast<int>(v);
        }
        break;
      }
      case SQLITE_FLOAT: {
        double v = sqlite3_column_double(read, 1);
        // 1e39 is finite as a double but beyond FLT_MAX (about 3.4e38), and casting it to float
        // would be undefined.
        if (!std::isfinite(v) || std::abs(v) > FLT_MAX) {
          ++skipped;
        } else {
          into[key] = static_cast<float>(v);
        }
        break;
      }
      default: ++skipped; break;
    }
  }
  *code = rc;
  bool done = rc == SQLITE_DONE;
  if (!done) error = sqlite3_errmsg(db);
  sqlite3_finalize(read);
  if (!done) return false;
  if (skipped > 0) {
    Log::Error(fmt::format("Preferences at {}: skipped {} row(s) without a key or with a value that is not an "
                           "int or a finite float",
                           file_.string(), skipped));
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
    // The log and shared-memory files belong to the old database. Left behind, they could be taken
    // for those of the new file; moved under the matching name, they stay with the old one.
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
  // The stored type must match: a key holding the float 2.0 reads as 0 here, without conversion.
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
  // Only the key is noted. Save looks up the value, so several changes made while the file is
  // locked end in one write of the latest.
  unsaved_.emplace(key);
  Save();
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
  // ReadRows would skip such a value at the next start, so it is refused here and the old one
  // stays.
  if (!std::isfinite(value)) {
    Log::Error(fmt::format("Preference {} not changed: {} is not a finite number", key, value));
    return false;
  }
  values_[std::string(key)] = value;
  unsaved_.emplace(key);
  Save();
  return true;
}

void PreferenceStore::AddInt(std::string_view key, int delta) { SetInt(key, WrappingAdd(GetInt(key), delta)); }

// A missing key counts as 0. A sum beyond float's range becomes infinite, so SetFloat refuses it
// and the old value stays.
bool PreferenceStore::AddFloat(std::string_view key, float delta) { return SetFloat(key, GetFloat(key) + delta); }

void PreferenceStore::Poll(double realSeconds) {
  if (readOnly_ || (!locked_ && !failing_) || realSeconds < retryAt_) return;
  // Set before the attempt, so a failed one also waits kRetrySeconds for the next.
  retryAt_ = realSeconds + kRetrySeconds;
  if (locked_) {
    Reconnect();
  } else {
    Save();
  }
}

void PreferenceStore::Reconnect() {
  // Read into a map of its own, because TryOpen clears its target and values_ must survive a
  // failure. If the disk holds a=3 and b=2 and the player set a=5 meanwhile, the result is a=5 and
  // b=2.
  Values disk;
  std::string error;
  // Waits 0 ms for a lock, as this runs during play. On failure locked_ stays set and Poll tries
  // again later.
  if (TryOpen(error, 0, disk) != Opened::Yes) {
    Close();
    return;
  }
  // What the player changed meanwhile wins over what is on disk.
  for (const std::string& key : unsaved_) disk[key] = values_[key];
  values_ = std::move(disk);
  locked_ = false;
  failing_ = true;  // so that Save says when everything is on disk again
  Save();
}

// Writes all unsaved keys in one transaction, so either all of them reach the disk or none.
// Without a connection they simply stay in unsaved_.
void PreferenceStore::Save() {
  if (!db_ || unsaved_.empty()) {
    if (db_ && failing_) {
      failing_ = false;
      Log::Info(fmt::format("Preferences are saved to {} again", file_.string()));
    }
    return;
  }
  std::string error;
  // IMMEDIATE takes the write lock up front, so another program's lock shows here, after at most
  // the kWriteWaitMs set in TryOpen, and not halfway through the rows.
  bool ok = Exec(db_, "BEGIN IMMEDIATE", error);
  // Creating the table may have failed when the file was opened.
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
      // Widening a float to double is exact, and the value column has no declared type, so 2.0
      // stays a float in the file and ReadRows gets back the same type and number.
      sqlite3_bind_double(put, 2, std::get<float>(v));
    }
    if (sqlite3_step(put) != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      ok = false;
    }
    // A statement that has been stepped takes new bindings only after a reset.
    sqlite3_reset(put);
  }
  sqlite3_finalize(put);
  if (ok) ok = Exec(db_, "COMMIT", error);
  if (!ok) {
    std::string ignored;
    // Fails when BEGIN did not succeed; its message goes to `ignored` so that the log gives the
    // first cause.
    Exec(db_, "ROLLBACK", ignored);
    // Logged once for a run of failures, not at every retry.
    if (!failing_) {
      Log::Error(fmt::format(
          "Preferences could not be saved to {} ({}); they are kept in memory and saved within {} s",
          file_.string(), error, kRetrySeconds));
    }
    failing_ = true;
    return;
  }
  // Only after the commit, so a failed save leaves every key for the next attempt.
  unsaved_.clear();
  if (failing_) Log::Info(fmt::format("Preferences are saved to {} again", file_.string()));
  failing_ = false;
}

}  // namespace engine
