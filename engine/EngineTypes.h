#pragma once
// The engine's registration: its component types and their enums, the enums
// of its settings, the resource kinds and file types it reads, its
// subsystems and its renderer. Nothing in the engine registers itself; the
// game's main, the QA console's programs and the test mains call this before
// the first Engine starts, then each game folder's own registration.

namespace engine {

// Registers everything the engine brings, in this order; a second call does nothing.
void RegisterEngineTypes();

}  // namespace engine
