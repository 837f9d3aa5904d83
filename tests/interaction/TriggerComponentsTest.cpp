// OnTriggerEvents, OnEnableDisableEvents and ObjectDisabler on one fixture:
// which entries set a gate off, when the events run, and which waits a pause
// holds back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "interaction/OnTriggerEvents.h"
#include "tests/support/EngineFixture.h"

namespace {

class TriggerComponentsTest : public testing::Test {
 protected:
  std::unique_ptr<engine::Engine> e = testsupport::MakeEngine("fixtures");

  void SetUp() override {
    e->SetFrameSeconds(0.05);
    ASSERT_EQ(e->scenes().LoadNow("Triggers"), "");
    e->Frames(1);
  }
  void TearDown() override { engine::Time::SetTimeScale(1.f); }
  engine::SceneObject& Object(const std::string& path) { return *e->scenes().active().Find(path); }
  bool Flag(const std::string& name) { return Object("Flags/" + name).activeSelf(); }
  bool GateOn(const std::string& gate) { return Object(gate).GetComponent<engine::Collider>()->enabled(); }
  // The walker steps into `gate` and stays there for one frame.
  void Enter(const std::string& gate, const std::string& tag) {
    Object("Walker").SetTag(tag);
    Object("Walker").transform().SetPosition(Object(gate).transform().position());
    e->Frames(1);
  }
};

// Only the exact tag sets a gate off; the entry switches its collider off,
// and the event follows the gate's wait of game time.
TEST_F(TriggerComponentsTest, OnlyTheExactTagSetsTheGateOff) {
  for (const char* other : {"player", "Untagged", "Player "}) {
    SCOPED_TRACE(other);
    Enter("Gate", other);
    Object("Walker").transform().SetPosition({0, 0, -20});
    e->Frames(1);
    EXPECT_TRUE(GateOn("Gate"));
  }
  Enter("Gate", "Player");
  EXPECT_FALSE(GateOn("Gate"));
  e->Advance(0.9);
  EXPECT_FALSE(Flag("Gate"));
  e->Advance(0.15);
  EXPECT_TRUE(Flag("Gate"));
}

// With no wait the event still runs from the routine, a frame after the entry.
TEST_F(TriggerComponentsTest, NoWaitStillRunsAfterTheEntry) {
  Enter("QuickGate", "Player");
  EXPECT_FALSE(GateOn("QuickGate"));
  EXPECT_FALSE(Flag("QuickGate"));
  e->Frames(1);
  EXPECT_TRUE(Flag("QuickGate"));
}

// A switched-off gate ignores entries; a re-armed one fires once more.
TEST_F(TriggerComponentsTest, EachReArmingAllowsOneMoreFiring) {
  Object("QuickGate").GetComponent<hushaby::OnTriggerEvents>()->SetEnabled(false);
  Enter("QuickGate", "Player");
  e->Frames(2);
  EXPECT_TRUE(GateOn("QuickGate"));
  EXPECT_FALSE(Flag("QuickGate"));

  Object("QuickGate").GetComponent<hushaby::OnTriggerEvents>()->SetEnabled(true);
  Object("Walker").transform().SetPosition({0, 0, -20});
  e->Frames(1);
  Enter("QuickGate", "Player");
  e->Frames(1);
  EXPECT_TRUE(Flag("QuickGate"));
  Object("Flags/QuickGate").SetActive(false);
  Object("QuickGate").GetComponent<engine::Collider>()->SetEnabled(true);  // the walker is still inside
  e->Frames(2);
  EXPECT_TRUE(Flag("QuickGate"));
  EXPECT_FALSE(GateOn("QuickGate"));
}

// No wait: the enabling event runs within the switch-on itself. A switch-off
// before a wait ends runs the disabling event and drops that enabling's.
TEST_F(TriggerComponentsTest, EnableEventsAndTheirWaits) {
  Object("QuickToggler").SetActive(true);
  EXPECT_TRUE(Flag("QuickEnabled"));

  Object("Toggler").SetActive(true);
  e->Advance(0.5);
  Object("Toggler").SetActive(false);
  EXPECT_TRUE(Flag("Disabled"));
  e->Advance(1);
  EXPECT_FALSE(Flag("Enabled"));

  Object("Toggler").SetActive(true);  // a fresh wait
  e->Advance(0.9);
  EXPECT_FALSE(Flag("Enabled"));
  e->Advance(0.15);
  EXPECT_TRUE(Flag("Enabled"));
}

// During a pause the game-time waits stand still; ObjectDisabler keeps to
// real time.
TEST_F(TriggerComponentsTest, APauseHoldsGameTimeWaitsButNotTheDisabler) {
  Enter("Gate", "Player");
  Object("Toggler").SetActive(true);
  Object("Timer").SetActive(true);
  engine::Time::SetTimeScale(0.f);
  e->Advance(1.9);
  EXPECT_TRUE(Object("Timer").activeSelf());
  e->Advance(0.15);
  EXPECT_FALSE(Object("Timer").activeSelf());
  e->Advance(3);
  EXPECT_FALSE(Flag("Gate"));
  EXPECT_FALSE(Flag("Enabled"));

  engine::Time::SetTimeScale(1.f);
  e->Advance(1.1);
  EXPECT_TRUE(Flag("Gate"));
  EXPECT_TRUE(Flag("Enabled"));

  Object("Timer").SetActive(true);  // each switch-on starts a fresh wait
  e->Advance(1.9);
  EXPECT_TRUE(Object("Timer").activeSelf());
  e->Advance(0.15);
  EXPECT_FALSE(Object("Timer").activeSelf());
}

}  // namespace
