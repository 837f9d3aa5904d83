#include "engine/prefs/SqliteMemory.h"

#include <sqlite3.h>

namespace engine {

void UseSmallSqliteCaches() {
  // No bulk allocation: our stores are a few pages, and the bulk was most of
  // SQLite's share of a headless start's heap.
  static const int configured = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
  (void)configured;
}

}  // namespace engine
