// Shared main of the test programs: it registers the engine's types (and the
// game's, in programs that link the game: HUSHABY_TEST_GAME) and the shared
// test probe; a test's own types register in its fixture. The engine's log
// stays off standard error unless HUSHABY_TEST_LOG is set, so failures are
// easy to read.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"
#ifdef HUSHABY_TEST_GAME
#include "app/GameTypes.h"
#endif

int main(int argc, char** argv) {
#ifdef HUSHABY_TEST_GAME
  app::RegisterGameTypes();
#else
  engine::RegisterEngineTypes();
#endif
  testsupport::RegisterTestTypes();
  testing::InitGoogleTest(&argc, argv);
  const char* echo = std::getenv("HUSHABY_TEST_LOG");
  engine::Log::SetEcho(echo && *echo && *echo != '0');
  return RUN_ALL_TESTS();
}
