// The house the game starts in: it loads, its floor is walkable and the
// guide line finds its way through the doorways to the cot.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"

namespace {

TEST(HouseScene, LoadsCleanAndTheGuideLineReachesTheCot) {
  engine::EngineOptions options;  // the real scenes folder
  engine::Engine e(options);
  engine::LogCapture log;
  ASSERT_EQ(e.scenes().LoadNow("House"), "");
  e.Frames(30);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error)[0];
  auto* guide = e.scenes().active().Find("PlayerController/Body/Guide");
  ASSERT_NE(guide, nullptr);
  const auto& points = guide->GetComponent<engine::LineRenderer>()->positions;
  ASSERT_GE(points.size(), 2u) << "a route through the doorway";
  const engine::Vec3 cot = e.scenes().active().Find("House/Nursery/Cot")->transform().position();
  EXPECT_LT(glm::distance(engine::Vec2(points.back().x, points.back().z), engine::Vec2(cot.x, cot.z)), 1.2f);
}

}  // namespace
