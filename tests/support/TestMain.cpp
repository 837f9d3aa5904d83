// Shared main of the test programs: the engine's log stays off standard error
// unless HUSHABY_TEST_LOG is set, so failures are easy to read.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* echo = std::getenv("HUSHABY_TEST_LOG");
  engine::Log::SetEcho(echo && *echo && *echo != '0');
  return RUN_ALL_TESTS();
}
