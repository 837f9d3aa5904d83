// Each level played in the nursery from its first task to its end, the way a
// player does it: turn to the goal, see it offered, press the action button
// (its key), walk where a goal is a place. Level 3 also to its failure.
#include "engine/core/Time.h"
#include "gameplay/SharedPrefs.h"
#include "interaction/DoorHandler.h"
#include "tests/interaction/InteractionFixture.h"

namespace {

using engine::Vec3;
using interactiontest::InteractionTest;
using interactiontest::Strings;

class PlaythroughTest : public InteractionTest {
 protected:
  // The player's feet at `where` (the rig is moved; the body follows).
  void WalkTo(const Vec3& where) {
    Object("Player").transform().SetPosition(where);
    e->Frames(3);
  }
  void WalkTo(const std::string& path) {
    const Vec3 p = Object(path).transform().position();
    WalkTo(Vec3(p.x, 0.f, p.z));
  }
  // The level ends in its complete panel, `wait` s after the last step, with
  // the next level stored.
  void ExpectCompleteAfter(double wait, int level) {
    InteractionTest::ExpectCompleteAfter(wait);
    EXPECT_TRUE(log.Contains("Level Complete"));
    EXPECT_EQ(e->prefs().GetInt("SelectedLevel"), level == 3 ? 0 : level + 1);
  }
};

TEST_F(PlaythroughTest, LevelOne) {
  Play(0);
  engine::SceneObject& baby = Object("Levels/Level1/Baby");
  EXPECT_EQ(Task(), "Find and pick the Torch");
  Use("Levels/Level1/Torch");
  EXPECT_EQ(Task(), "Pick Baby From Sofa");
  e->Advance(1.0);
  Use(baby);
  EXPECT_EQ(Task(), "Rock back baby to sleep");
  e->Advance(0.5);
  Use("Levels/Level1/Baby Court");
  EXPECT_TRUE(Active("Levels/Level1/Closing"));
  // The closing cut scene lasts 2 s and then completes the level 3 s later.
  e->Advance(2.0);
  ExpectCompleteAfter(3.0, 0);
  EXPECT_EQ(OneShots("audio/door_close"), 1) << "the cut scene shuts the door";
  EXPECT_EQ(Errors(), Strings{});
}

TEST_F(PlaythroughTest, LevelTwo) {
  Play(1);
  engine::SceneObject& baby = Object("Levels/Level2/Baby");
  EXPECT_EQ(Task(), "Pick Baby");
  Use(baby);
  EXPECT_EQ(Task(), "Settle baby on diaper changing desk.");
  e->Advance(0.5);
  Use("Levels/Level2/Desk");
  e->Advance(0.5);
  Use("Levels/Level2/Props/Pamper");
  e->Advance(0.5);
  Use("Levels/Level2/Pamper Wear");
  ExpectCompleteAfter(5.0, 1);
  EXPECT_EQ(Errors(), Strings{});
}

TEST_F(PlaythroughTest, LevelFour) {
  Play(3);
  engine::SceneObject& baby = Object("Levels/Level4/Baby");
  EXPECT_EQ(Task(), "Find the baby");
  Use(baby);
  EXPECT_EQ(Task(), "Settle baby on bed.");
  EXPECT_TRUE(Active("Levels/Level4/BedPos/Marker"));
  WalkTo("Levels/Level4/BedPos");
  ExpectCompleteAfter(3.0, 3);
  EXPECT_EQ(Errors(), Strings{});
}

// Level 3 up to the ghost: the baby seated, the first bottle given and
// thrown, the bottle chased over its three spots, the door it shut opened
// again.
class LevelThreeTest : public PlaythroughTest {
 protected:
  engine::SceneObject* bottle = nullptr;

  void SetUp() override {
    PlaythroughTest::SetUp();
    Play(2);
    engine::SceneObject& baby = Object("Levels/Level3/Baby");
    bottle = baby.Find("Feeder");
    EXPECT_EQ(Task(), "Find the baby");
    Use(baby);
    e->Advance(0.5);
    Use("Levels/Level3/Chair");
    EXPECT_EQ(Task(), "Find Feeder Bottle");
    Use("Levels/Level3/Feeder");
    EXPECT_EQ(Task(), "Give Feeder Bottle to baby");
    Use("Levels/Level3/Feeding");
    EXPECT_TRUE(bottle->activeSelf()) << "the baby has its bottle";
    EXPECT_FALSE(Active("Canvas/PlayerUi"));

    // Thrown after 6 s; it lands on spot 0 and waits for the player.
    e->Advance(6.7);
    EXPECT_EQ(Task(), "Pick the Feeder Bottle");
    EXPECT_TRUE(Active("Canvas/PlayerUi"));
    EXPECT_LT(glm::distance(bottle->transform().position(), Spot(0)), 1e-3f);
    WalkTo(Spot(0));
    e->Advance(1.2);
    EXPECT_LT(glm::distance(bottle->transform().position(), Spot(1)), 1e-3f);
    WalkTo(Spot(1));
    e->Advance(1.2);
    // Spot 2 is the last: the bottle can be taken, and the door has shut.
    EXPECT_LT(glm::distance(bottle->transform().position(), Spot(2)), 1e-3f);
    EXPECT_TRUE(Active("Levels/Level3/StealthTrigger"));
    e->Advance(1.0);
    WalkTo(Vec3(0.f));
    Use("Levels/Level3/Door");
    EXPECT_FALSE(Active("Canvas/Stealth")) << "the ghost comes when the door has turned";
    e->Advance(1.1);
    EXPECT_TRUE(Active("Canvas/Stealth"));
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
  }

  Vec3 Spot(int i) { return Object("Levels/Level3").Find("Spot[" + std::to_string(i) + "]")->transform().position(); }
  void HoldStealth(bool held) {
    if (held) {
      engine::Input().KeyDown("Left Shift");
    } else {
      engine::Input().KeyUp("Left Shift");
    }
    e->Frames(1);
  }
};

// Sneaking into the guarded room, the player takes the bottle and brings it
// back to the baby.
TEST_F(LevelThreeTest, ToItsCompletion) {
  HoldStealth(true);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  WalkTo(Spot(2) + Vec3(0, 0, 1.5f));
  engine::Input().KeyDown("W");
  e->Advance(0.3);
  engine::Input().KeyUp("W");
  e->Advance(0.5);
  EXPECT_FALSE(Active("Canvas/Attack")) << "sneaking in the room";
  WalkTo(Spot(2) + Vec3(0, 0, 1.5f));
  LookAt(*bottle);
  EXPECT_EQ(Label(), "Feeder");
  PressAction();
  EXPECT_FALSE(bottle->activeSelf());
  EXPECT_TRUE(Active("Player/Body/Camera/Feeder"));
  EXPECT_TRUE(Active("Levels/Level3/FinalFeeding"));
  WalkTo(Vec3(0.f));
  HoldStealth(false);
  Use("Levels/Level3/FinalFeeding");
  ExpectCompleteAfter(3.0, 2);
  EXPECT_FALSE(Active("Canvas/Fail"));
  EXPECT_EQ(Errors(), Strings{});
}

// Walking in the guarded room without the stealth button brings the ghost's
// attack at once and the fail panel 5 s later.
TEST_F(LevelThreeTest, ToItsFailure) {
  HoldStealth(true);
  WalkTo(Spot(2) + Vec3(0, 0, 1.f));
  HoldStealth(false);
  engine::Input().KeyDown("W");
  e->Advance(0.2);
  EXPECT_TRUE(Active("Canvas/Damage"));
  EXPECT_TRUE(Active("Canvas/Attack"));
  EXPECT_EQ(State("Levels/Level3/Ghost"), "Attack");
  EXPECT_EQ(OneShots("audio/ghost_attack"), 1);
  e->Advance(4.6);
  EXPECT_FALSE(Active("Canvas/Fail"));
  e->Advance(0.3);
  EXPECT_TRUE(Active("Canvas/Fail"));
  EXPECT_FALSE(Active("Canvas/Complete"));
  EXPECT_EQ(e->prefs().GetInt("SelectedLevel"), 2) << "a failure keeps the level";
  EXPECT_EQ(Errors(), Strings{});
}

}  // namespace
