// Rows of a preference store written by someone else: the input is split
// into rows at each 0 byte; a row's first byte picks the key's kind (text,
// NULL, blob) and the value's (integer, real, text, NULL, blob), the rest
// before a ':' is the key and after it the value. The store is then opened,
// read, written and opened again.
#include <sqlite3.h>

#include <cstring>
#include <string>

#include "engine/prefs/PreferenceStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

void BindAs(sqlite3_stmt* put, int column, int kind, const std::string& text) {
  switch (kind) {
    case 0: sqlite3_bind_text(put, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT); break;
    case 1: sqlite3_bind_null(put, column); break;
    case 2: sqlite3_bind_blob(put, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT); break;
    case 3: sqlite3_bind_int64(put, column, std::strtoll(text.c_str(), nullptr, 10)); break;
    default: sqlite3_bind_double(put, column, std::strtod(text.c_str(), nullptr)); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::Scratch() / "prefs.db";
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix, ec);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // A rowid table, as another tool makes it: NULL keys get in.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE prefs (key TEXT PRIMARY KEY, value)", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?, ?)", -1, &put, nullptr);
  std::string_view rest = fuzz::Bytes(data, size);
  while (!rest.empty()) {
    size_t end = rest.find('\0');
    std::string_view row = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (row.empty()) continue;
    const int kinds = static_cast<unsigned char>(row[0]);
    row.remove_prefix(1);
    size_t colon = row.find(':');
    std::string key(row.substr(0, colon));
    std::string value(colon == std::string_view::npos ? std::string_view() : row.substr(colon + 1));
    BindAs(put, 1, (kinds >> 4) % 3, key);
    BindAs(put, 2, kinds % 5 == 0 ? 3 : kinds % 5 == 1 ? 4 : kinds % 5 == 2 ? 0 : kinds % 5 == 3 ? 1 : 2, value);
    sqlite3_step(put);
    sqlite3_reset(put);
  }
  sqlite3_finalize(put);
  sqlite3_close(db);
  {
    engine::PreferenceStore store(file);
    for (const auto& [key, value] : store.All()) {
      store.AddInt(key, 1);
      store.AddFloat(key, 0.5f);
    }
    store.SetFloat("age", 12.f);
  }
  engine::PreferenceStore again(file);
  (void)again.All();
  return 0;
}
