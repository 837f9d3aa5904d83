/*
 * Steps an engine by hand and checks what tweens do to one scene object's transform and which
 * completion callbacks run. The fixture builds a fresh engine and loads the scene for each test;
 * the test then starts its tweens and moves time on with Frames or Advance, which have to cover a
 * tween's duration before its end value is checked.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "tests/support/Probe.h"

namespace {
using engine::SceneObject;
using engine::Vec3;

struct Tweens : testing::Test {
  std::unique_ptr<engine::Engine> e = testsupport::MakeEngine("core/fixtures");
  SceneObject* obj = nullptr;
  void SetUp() override {
    ASSERT_EQ(e->scenes().LoadNow("Hierarchy"), "");
    obj = e->scenes().active().Find("Root/Child");
  }
  float Yaw() { return obj->transform().eulerAngles().y; }
};

// From 350 to 10 degrees the short way is +20, the long way -340. DeltaAngle counts from the
// start, so a yaw of 5 reads as 15 and crossing 360 does not look like turning back.
TEST_F(Tweens, RotationTakesTheShortestWay) {
  obj->transform().SetEulerAngles({0, 350, 0});
  engine::tween::Rotate(*obj, {0, 10, 0}, 1.f);
  float lastDelta = 0;
  for (int i = 0; i < 60; ++i) {
    e->Frames(1);
    float d = engine::DeltaAngle(350.f, Yaw());
    EXPECT_GE(d, lastDelta - 1e-3f) << "it only ever turns one way";
    EXPECT_LE(d, 20.f + 1e-3f);
    lastDelta = d;
  }
  EXPECT_NEAR(engine::DeltaAngle(Yaw(), 10.f), 0.f, 1e-3f);
}

TEST_F(Tweens, JumpRisesAndEndsExactlyAtItsEnd) {
  obj->transform().SetPosition({0, 0, 0});
  const Vec3 end{3, 0.5f, -2};
  bool done = false;
  engine::tween::Jump(*obj, end, 1.f, 1, 0.5f).OnComplete([&] { done = true; });
  float highest = 0;
  for (int i = 0; i < 40; ++i) {
    e->Frames(1);
    highest = std::max(highest, obj->transform().position().y);
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(obj->transform().position(), end);
  // A straight move would stay at or below the end's height of 0.5, so this proves the arc.
  EXPECT_GT(highest, 1.f);
}

// The first tween ends at 1.0 s, the second at 1.5 s, and the clock stops at 1.7 s. Starting the
// second does not cancel the first.
TEST_F(Tweens, SamePropertyTweensRunSideBySideAndBothComplete) {
  obj->transform().SetLocalEulerAngles({0, 0, 0});
  int opened = 0, closed = 0;
  engine::tween::LocalRotate(*obj, {0, 90, 0}, 1.f).OnComplete([&] { ++opened; });
  e->Advance(0.5);
  engine::tween::LocalRotate(*obj, {0, 0, 0}, 1.f).OnComplete([&] { ++closed; });
  e->Advance(1.2);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_NEAR(engine::DeltaAngle(obj->transform().localEulerAngles().y, 0.f), 0.f, 1e-3f);
}

TEST_F(Tweens, FrozenAtTimeScaleZeroAndDeadWithTheirTarget) {
  obj->transform().SetPosition({0, 0, 0});
  bool done = false;
  engine::tween::Move(*obj, {1, 0, 0}, 0.3f).OnComplete([&] { done = true; });
  engine::tween::Scale(*obj, {2, 2, 2}, 0.3f);
  engine::Time::SetTimeScale(0);
  e->Frames(30);
  EXPECT_EQ(obj->transform().position(), Vec3(0, 0, 0));
  engine::Time::SetTimeScale(1);
  e->Frames(5);
  // Both tweens are still under way here; losing their target removes them without completing
  // them.
  engine::Destroy(*obj);
  e->Frames(30);
  EXPECT_FALSE(done);
  EXPECT_EQ(e->tweens().count(), 0u);
}

// Only the callback depends on the owner. The target lives on, so the move still reaches its end.
TEST_F(Tweens, ACompletionOwnedByAGoneComponentIsSkipped) {
  auto* owner = e->scenes().active().Find("Root")->GetComponent<testsupport::Probe>();
  bool ran = false;
  engine::tween::Move(*obj, {1, 0, 0}, 0.1f).OnComplete(*owner, [&] { ran = true; });
  engine::Destroy(*owner);
  e->Frames(10);
  EXPECT_FALSE(ran);
  EXPECT_EQ(obj->transform().position(), Vec3(1, 0, 0));
}

TEST_F(Tweens, ThreeTweensSettleAnObjectAtAnAnchor) {
  SceneObject& anchor = e->scenes().active().CreateObject("Anchor");
  anchor.transform().SetPosition({1, 2, 3});
  anchor.transform().SetEulerAngles({0, 45, 0});
  anchor.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  engine::tween::Move(*obj, anchor.transform().position(), 0.3f);
  engine::tween::Rotate(*obj, anchor.transform().eulerAngles(), 0.3f);
  engine::tween::Scale(*obj, anchor.transform().localScale(), 0.3f);
  e->Advance(0.35);
  EXPECT_NEAR(glm::distance(obj->transform().position(), Vec3(1, 2, 3)), 0.f, 1e-5f);
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(obj->transform().rotation(), anchor.transform().rotation())), 1.f, 1e-5f);
  EXPECT_EQ(obj->transform().localScale(), Vec3(0.5f));
}

}  // namespace
