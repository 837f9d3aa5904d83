#pragma once
// The persisted key-value store of ints and floats: the whole saved state of
// the game. Keys are case-sensitive; a key never written reads 0 (or 0.0), as
// does a key of the other type. Nothing is ever deleted.
//
// Storage: SQLite in WAL mode, one transaction per change (write-through, so
// a change is on disk when the setter returns; a killed process loses at most
// the change it was making), reads from memory.
// Faults: a store that cannot be read or is corrupt is moved aside (kept,
// renamed "<file>.broken-<time>"), an error line says so and the game starts
// on defaults. A store that refuses writes (read-only, disk full, locked)
// keeps serving the values in memory, logs one error line, and tries again on
// every later change, saving everything not yet saved.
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

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> unsaved_;
  bool failing_ = false;

 public:
  // An empty path keeps everything in memory.
  explicit PreferenceStore(std::filesystem::path file);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int GetInt(std::string_view key) const;
  float GetFloat(std::string_view key) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  // Reads, adds and writes back. Integer sums wrap in two's complement at the
  // limits (INT_MAX + 1 is INT_MIN) rather than overflow.
  void AddInt(std::string_view key, int delta);
  void AddFloat(std::string_view key, float delta);

  const std::filesystem::path& file() const { return file_; }
  // True while the store is on disk and its last write went through.
  bool saving() const { return db_ && !failing_; }
  size_t unsavedCount() const { return unsaved_.size(); }
  // Every key with its value, for the QA console.
  std::map<std::string, std::variant<int, float>, std::less<>> All() const { return values_; }

 private:
  void Open();
  bool TryOpen(std::string& error);
  void MoveAside(const std::string& reason);
  void Close();
  void Save();
};

}  // namespace engine
