#pragma once
// SQLite's process-wide memory settings, for the game's small stores (the
// preferences and the services log, a few pages each). Every place that opens
// a database calls this first; the first call wins, later ones do nothing.

namespace engine {

// Page cache slots are allocated one at a time as pages are read, not 20 at
// a connection's first read (SQLite's bulk default: 170 KiB a connection,
// for files of a few kilobytes). Must run before SQLite's first use.
void UseSmallSqliteCaches();

}  // namespace engine
