/*
 * Loads the Example scene, plays three frames and expects Room/Cot/Marker to exist but be
 * inactive.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

TEST(Smoke, ExampleSceneLoads) {
  engine::Engine e;
  ASSERT_EQ(e.scenes().LoadNow("Example"), "");
  e.Frames(3);
  auto* marker = e.scenes().active().Find("Room/Cot/Marker");
  ASSERT_NE(marker, nullptr);
  EXPECT_FALSE(marker->activeSelf());
}
