// Room detection: the player walking in a guarded room without the stealth
// button fails the level, in any horizontal direction; standing still or
// sneaking does not, and sneaking silences the player's footsteps.
#include "engine/audio/AudioSource.h"
#include "engine/player/FirstPersonController.h"
#include "interaction/RoomColliderDetector.h"
#include "tests/interaction/InteractionFixture.h"

namespace {

using interactiontest::InteractionTest;
using interactiontest::Strings;

class RoomTest : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    Play(0, "Room");
  }
  hushaby::RoomColliderDetector& Room() { return *Object("Room").GetComponent<hushaby::RoomColliderDetector>(); }
  bool Footsteps() { return Object("Player/Body").GetComponent<engine::AudioSource>()->enabled(); }
  bool Damage() { return Active("Canvas/Damage"); }
  // The level has failed, or will once its 5 s are up.
  bool Tripped() { return !Room().enabled(); }
  void Walk(const char* key, double seconds) {
    engine::Input().KeyDown(key);
    e->Advance(seconds);
  }
  void Stop(const char* key) {
    engine::Input().KeyUp(key);
    e->Advance(0.5);  // the controller eases down to exactly 0
  }
  void Leave() {
    Object("Player").transform().SetPosition({10, 0, 0});
    e->Frames(3);
  }
};

TEST_F(RoomTest, StandingStillNeverFails) {
  e->Advance(6.0);
  EXPECT_FALSE(Tripped());
  EXPECT_FALSE(Damage());
  EXPECT_FALSE(Active("Canvas/Fail"));
  EXPECT_TRUE(Footsteps());
}

// Forward along z, and strafing along x: either move fails the level, once,
// with the damage overlay at once (kept, even on leaving) and the fail panel
// 5 s later.
TEST_F(RoomTest, MovingWithoutStealthFails) {
  for (const char* key : {"W", "D"}) {
    SCOPED_TRACE(key);
    SetUp();
    Walk(key, 0.1);
    EXPECT_TRUE(Tripped());
    EXPECT_TRUE(Damage());
    EXPECT_FALSE(Object("Player/Body").GetComponent<engine::FirstPersonController>()->enabled());
    engine::Input().KeyUp(key);
    Leave();
    EXPECT_TRUE(Damage()) << "tripped, the room no longer reacts";
    e->Advance(4.7);
    EXPECT_FALSE(Active("Canvas/Fail"));
    e->Advance(0.3);
    EXPECT_TRUE(Active("Canvas/Fail"));
    engine::Time::SetTimeScale(1.f);
  }
}

// Sneaking, the player moves freely and unheard; standing still hides the
// damage overlay. Letting go of the button while moving fails at the next
// physics step, while standing still it does not.
TEST_F(RoomTest, SneakingAndReleasing) {
  Room().IsButtonPressed();
  Walk("W", 0.3);
  Object("Canvas/Damage").SetActive(true);
  e->Advance(0.1);
  EXPECT_FALSE(Tripped());
  EXPECT_FALSE(Footsteps());
  EXPECT_TRUE(Damage()) << "hidden only while standing";
  Stop("W");
  EXPECT_FALSE(Damage());

  Room().IsButtonUnPressed();
  e->Advance(1.0);
  EXPECT_FALSE(Tripped()) << "released while standing still";
  EXPECT_TRUE(Footsteps());

  Room().IsButtonPressed();
  Walk("D", 0.3);
  Room().IsButtonUnPressed();
  EXPECT_FALSE(Tripped());
  e->Advance(0.05);  // the next physics step
  EXPECT_TRUE(Tripped()) << "released while moving";
}

// Leaving hides the damage overlay; the footsteps keep what they were, so
// leaving while sneaking leaves them off.
TEST_F(RoomTest, LeavingWhileSneaking) {
  Room().IsButtonPressed();
  e->Frames(2);
  Object("Canvas/Damage").SetActive(true);
  Leave();
  EXPECT_FALSE(Damage());
  EXPECT_FALSE(Footsteps());
  Room().IsButtonUnPressed();
  Walk("W", 0.5);
  EXPECT_FALSE(Tripped()) << "outside the room";
  EXPECT_FALSE(Footsteps());
}

// Only the player counts: a cat in the room while the player walks outside
// fails nothing, and its leaving hides nothing.
TEST_F(RoomTest, OnlyThePlayerCounts) {
  Leave();
  Object("Cat").transform().SetPosition({0, 0.3, 0});
  Walk("W", 0.5);
  EXPECT_FALSE(Tripped());
  Object("Canvas/Damage").SetActive(true);
  Object("Cat").transform().SetPosition({20, 0.3, 20});
  e->Frames(3);
  EXPECT_TRUE(Damage());
  EXPECT_EQ(Errors(), Strings{});
}

}  // namespace
