#pragma once
// The persisted key-value store of ints and floats: the whole saved state of
// the game. Keys are case-sensitive; a key never written reads 0 (or 0.0), as
// does a key of the other type. Nothing is ever deleted.
//
// Storage: SQLite in WAL mode, one transaction per change (write-through, so
// a change is on disk when the setter returns; a killed process loses at most
// the change it was making), reads from memory.
// Faults, none of which loses what the player has:
// - locked by another program: waits up to 2 s, then plays on what could be
//   read, keeps changes in memory (one error line) and tries the write again
//   every 5 s of real time (Poll) and on every change;
// - writes refused (disk full, locked while writing): the same;
// - in a folder the player cannot write: read, played on, changes kept in
//   memory, said once;
// - truly unreadable as a database (garbage, truncated, a folder): moved aside
//   (kept, renamed "<file>.broken-<time>"), one error line, defaults.
// Rows that are not ours (no key, a text value, a float that is not finite,
// an integer beyond int) are skipped with one error line; a float that is not
// finite is never stored.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

class PreferenceStore {
  using Value = std::variant<int, float>;
  using Values = std::map<std::string, Value, std::less<>>;
  enum class Opened { Yes, Locked, ReadOnly, Broken };

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  Values values_;
  std::set<std::string, std::less<>> unsaved_;
  bool failing_ = false;   // the last write was refused; retried
  bool locked_ = false;    // the file could not be opened for writing; retried
  bool readOnly_ = false;  // the folder or file cannot be written; never retried
  double retryAt_ = 0.0;

 public:
  // How long opening waits for another program's lock, and how often a
  // refused write is tried again.
  static constexpr int kLockWaitMs = 2000;
  static constexpr double kRetrySeconds = 5.0;

  // An empty path keeps everything in memory.
  explicit PreferenceStore(std::filesystem::path file);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int GetInt(std::string_view key) const;
  float GetFloat(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  // A value that is not finite is refused with an error line (false).
  bool SetFloat(std::string_view key, float value);
  // Reads, adds and writes back. Integer sums wrap in two's complement at the
  // limits (INT_MAX + 1 is INT_MIN) rather than overflow.
  void AddInt(std::string_view key, int delta);
  bool AddFloat(std::string_view key, float delta);
  // Called every frame with real seconds: retries a refused write every
  // kRetrySeconds.
  void Poll(double realSeconds);

  const std::filesystem::path& file() const { return file_; }
  // True while the store is on disk and its last write went through.
  bool saving() const { return db_ && !failing_; }
  size_t unsavedCount() const { return unsaved_.size(); }
  // Every key with its value, for the QA console.
  std::map<std::string, std::variant<int, float>, std::less<>> All() const { return values_; }

 private:
  void Open();
  Opened TryOpen(std::string& error, int waitMs, Values& into);
  void ReadWhatCanBeRead();
  bool ReadRows(sqlite3* db, Values& into, std::string& error, int* code);
  void Reconnect();
  void MoveAside(const std::string& reason);
  void Close();
  void Save();
};

}  // namespace engine
