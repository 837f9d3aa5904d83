// The interaction table, entry by entry, pressed through the probe in the
// nursery: what each one shows and hides, the task texts, layers and parents,
// where its 0.3 s tweens end, the hands' triggers and the sounds.
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"
#include "interaction/BabyComponents.h"
#include "interaction/DoorHandler.h"
#include "interaction/OnTriggerEvents.h"
#include "tests/interaction/InteractionFixture.h"

namespace {

using engine::Vec3;
using interactiontest::InteractionTest;
using interactiontest::Strings;

constexpr double kSettled = 0.35;  // past every 0.3 s tween
const char* kRightHand = "Player/Body/Camera/RightHand";
const char* kLeftHand = "Player/Body/Camera/LeftHand";

float Angle(const engine::Quat& a, const engine::Quat& b) {
  return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))));
}

class TableTest : public InteractionTest {
 protected:
  // `baby` is back under its level root, where the root's `anchor` stood at
  // the press: world position and rotation, and local scale.
  void ExpectLaidAt(const engine::SceneObject& baby, const std::string& root, const std::string& anchor) {
    SCOPED_TRACE("laid at " + anchor);
    EXPECT_EQ(baby.parent(), &Object(root));
    const engine::Transform& o = baby.transform();
    const engine::Transform& a = Object(root + "/" + anchor).transform();
    EXPECT_LT(glm::distance(o.position(), a.position()), 1e-3f);
    EXPECT_LT(Angle(o.rotation(), a.rotation()), 0.05f);
    EXPECT_LT(glm::distance(o.localScale(), a.localScale()), 1e-3f);
  }
  bool ColliderOn(const std::string& path) { return Object(path).GetComponent<engine::Collider>()->enabled(); }
  bool BabyCrying() { return Object("BabyCry").GetComponent<engine::AudioSource>()->enabled(); }
  bool Active(const engine::SceneObject& object, const std::string& path) { return object.Find(path)->activeSelf(); }
  using InteractionTest::Active;
  std::string State(const engine::SceneObject& object) {
    return object.GetComponent<engine::Animator>()->currentState();
  }
  using InteractionTest::State;
};

// ---------------------------------------------------------------- level 1

// The torch goes to the player's hand; on level 1 the baby starts crying on
// the sofa, the guide line leads to it and the view turns towards it.
TEST_F(TableTest, TorchOnLevelOneWakesTheBaby) {
  Play(0);
  EXPECT_EQ(Task(), "Find and pick the Torch");
  Use("Levels/Level1/Torch");
  EXPECT_FALSE(Active("Levels/Level1/Torch"));
  EXPECT_TRUE(Active("Player/Body/Camera/Torch"));
  EXPECT_TRUE(Active("Player/Body/Camera/Torch/Light"));
  EXPECT_TRUE(Game().isTorchPicked);
  EXPECT_EQ(State(kRightHand), "TorchHold");
  EXPECT_EQ(Object("Levels/Level1/Baby").layer(), 3);
  EXPECT_TRUE(Active("Levels/Level1/Baby"));
  EXPECT_TRUE(Active("Levels/Level1/Baby/Marker"));
  EXPECT_EQ(Task(), "Pick Baby From Sofa");
  EXPECT_TRUE(BabyCrying());
  EXPECT_TRUE(Active("Levels/Level1/Cry"));
  EXPECT_EQ(State("Levels/Level1/Baby"), "SitCry");
  EXPECT_EQ(Game().navPath->destination.get(), &Object("Levels/Level1/Baby").transform());
  e->Advance(1.0);
  EXPECT_LT(Angle(Object("Player/Body").transform().rotation(), Object("Levels/Level1/PlayerRot").transform().rotation()),
            0.05f);
  EXPECT_EQ(Errors(), Strings{});
}

// Carrying the baby with the torch in the right hand: it goes to the right
// carry spot, turned and scaled as the left one, and only the left hand
// takes it. On level 1 the cot is shown and becomes the goal.
TEST_F(TableTest, BabyIsCarriedAtTheRightSpotWhileTheTorchIsHeld) {
  Play(0);
  engine::SceneObject& baby = Object("Levels/Level1/Baby");
  Use("Levels/Level1/Torch");
  e->Advance(1.0);
  Use(baby);
  e->Advance(kSettled);
  EXPECT_EQ(baby.parent(), &Object(interactiontest::kCamera));
  const engine::Transform& right = Object("Player/Body/Camera/BabyPosRight").transform();
  const engine::Transform& left = Object("Player/Body/Camera/BabyPos").transform();
  EXPECT_LT(glm::distance(baby.transform().position(), right.position()), 1e-3f);
  EXPECT_LT(Angle(baby.transform().rotation(), left.rotation()), 0.05f);
  EXPECT_LT(glm::distance(baby.transform().localScale(), left.localScale()), 1e-3f);
  EXPECT_EQ(baby.layer(), 0);
  EXPECT_EQ(State(kRightHand), "TorchHold");
  EXPECT_EQ(State(kLeftHand), "BabyPick");
  EXPECT_EQ(Task(), "Rock back baby to sleep");
  EXPECT_TRUE(Active("Levels/Level1/Baby Court"));
  EXPECT_TRUE(Active("Levels/Level1/Baby Court/Marker"));
  EXPECT_EQ(Game().navPath->destination.get(), &Object("Levels/Level1/Baby Court").transform());
  LookAt(baby);
  EXPECT_EQ(Label(), "") << "a carried baby is no longer offered";
}

// The baby laid in its cot: settled, happy and quiet; the player rig goes
// and the level's closing cut scene starts.
TEST_F(TableTest, BabyCourtLaysTheBabyInTheCot) {
  Play(0);
  engine::SceneObject& baby = Object("Levels/Level1/Baby");
  Use("Levels/Level1/Torch");
  e->Advance(1.0);
  Use(baby);
  e->Advance(kSettled);
  Use("Levels/Level1/Baby Court");
  e->Advance(kSettled);
  ExpectLaidAt(baby, "Levels/Level1", "CoatPos");
  EXPECT_EQ(State("Levels/Level1/Baby"), "SitHappy");
  EXPECT_FALSE(BabyCrying());
  EXPECT_EQ(OneShots("audio/baby_happy"), 1);
  EXPECT_FALSE(Active("Levels/Level1/Cry"));
  EXPECT_FALSE(Active("Player"));
  EXPECT_TRUE(Active("Levels/Level1/Closing"));
  Object("Player").SetActive(true);  // the hands' animators were switched off with the rig
  e->Frames(1);
  EXPECT_EQ(State(kLeftHand), "Idle");
  EXPECT_EQ(State(kRightHand), "TorchHold");
  EXPECT_EQ(Errors(), Strings{});
}

// "Torch" and "Baby Court" follow the stored selection even in test mode;
// "Baby" follows the level played. Here level 1 is played with level index
// 1 stored: the torch only lights, the cot does nothing, yet the carried
// baby takes level 1's steps.
TEST_F(TableTest, TestModeCountsOnlyForTheBaby) {
  PlayTestLevel(1, 1);
  EXPECT_EQ(Task(), "Find and pick the Torch");
  Use("Levels/Level1/Torch");
  EXPECT_TRUE(Game().isTorchPicked);
  EXPECT_FALSE(Active("Levels/Level1/Baby")) << "the level-1 steps are skipped";
  EXPECT_FALSE(BabyCrying());
  EXPECT_EQ(Task(), "Find and pick the Torch");

  Object("Levels/Level1/Baby Court").SetActive(true);
  Use("Levels/Level1/Baby Court");
  EXPECT_TRUE(Active("Player"));
  EXPECT_FALSE(Active("Levels/Level1/Closing"));
  EXPECT_EQ(OneShots("audio/baby_happy"), 0);

  engine::SceneObject& baby = Object("Levels/Level1/Baby");
  baby.SetActive(true);
  Use(baby);
  EXPECT_EQ(Task(), "Rock back baby to sleep");
  EXPECT_TRUE(Active("Levels/Level1/Baby Court/Marker"));
}

// A level number that names no level: the baby is carried, and nothing more.
TEST_F(TableTest, BabyOnAnUnknownLevelIsOnlyCarried) {
  PlayTestLevel(9, 0);  // plays level 1, the baby's entry reads index 8
  engine::SceneObject& baby = Object("Levels/Level1/Baby");
  baby.SetActive(true);
  baby.SetLayer(3);
  Use(baby);
  e->Advance(kSettled);
  EXPECT_EQ(baby.parent(), &Object(interactiontest::kCamera));
  EXPECT_LT(glm::distance(baby.transform().position(),
                          Object("Player/Body/Camera/BabyPos").transform().position()),
            1e-3f)
      << "without the torch the baby goes to the left carry spot";
  EXPECT_EQ(State(kRightHand), "BabyPick");
  EXPECT_EQ(State(kLeftHand), "BabyPick");
  EXPECT_EQ(Task(), "Find and pick the Torch");
  EXPECT_FALSE(Active("Levels/Level1/Baby Court"));
}

// Carried, the baby of levels 2 to 4 points the player to where it goes.
TEST_F(TableTest, BabyLeadsToItsLevelsGoal) {
  struct Case {
    int level;
    const char* task;
    const char* goalMarker;
  };
  const Case cases[] = {
      {1, "Settle baby on diaper changing desk.", "Levels/Level2/PamperFake/Marker"},
      {2, "Settle baby on baby chair.", "Levels/Level3/ChairPos/Marker"},
      {3, "Settle baby on bed.", "Levels/Level4/BedPos/Marker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    SetUp();
    Play(c.level);
    engine::SceneObject& baby = *Game().ary_levels[static_cast<size_t>(c.level)]->child(0);
    Use(baby);
    EXPECT_EQ(Task(), c.task);
    EXPECT_FALSE(Active(baby, "Marker"));
    EXPECT_TRUE(Active(c.goalMarker));
    EXPECT_EQ(baby.layer(), 0);
  }
}

// ---------------------------------------------------------------- level 2

TEST_F(TableTest, LevelTwoChangesTheDiaper) {
  Play(1);
  engine::SceneObject& baby = Object("Levels/Level2/Baby");
  Use(baby);
  Use("Levels/Level2/Desk");
  e->Advance(kSettled);
  EXPECT_FALSE(Active("Levels/Level2/Desk"));
  ExpectLaidAt(baby, "Levels/Level2", "DeskPos");
  EXPECT_EQ(State(kRightHand), "Idle");
  EXPECT_EQ(State(kLeftHand), "Idle");
  EXPECT_TRUE(Active("Levels/Level2/Props"));
  EXPECT_FALSE(Active("Canvas/PlayerUi"));
  EXPECT_FALSE(Active("Levels/Level2/PamperFake/Marker"));

  // The diaper: turned and placed at its carry spot, its own scale kept.
  const Vec3 scale = Object("Levels/Level2/Props/Pamper").transform().lossyScale();
  Use("Levels/Level2/Props/Pamper");
  e->Advance(kSettled);
  engine::SceneObject& pamper = *Object(interactiontest::kCamera).Find("Pamper");
  const engine::Transform& spot = Object("Player/Body/Camera/PamperPos").transform();
  EXPECT_LT(glm::distance(pamper.transform().position(), spot.position()), 1e-3f);
  EXPECT_LT(Angle(pamper.transform().rotation(), spot.rotation()), 0.05f);
  EXPECT_LT(glm::distance(pamper.transform().lossyScale(), scale), 1e-3f);
  EXPECT_EQ(State(kRightHand), "BabyPick");
  EXPECT_TRUE(Active("Levels/Level2/Pamper Wear"));
  EXPECT_FALSE(pamper.GetComponent<engine::Collider>()->enabled());
  EXPECT_TRUE(Active(baby, "Marker"));

  Use("Levels/Level2/Pamper Wear");
  EXPECT_FALSE(ColliderOn("Levels/Level2/Pamper Wear"));
  EXPECT_FALSE(pamper.activeSelf());
  EXPECT_TRUE(Active(baby, "PamperWear"));
  EXPECT_FALSE(Active(baby, "DirtyPamper"));
  EXPECT_EQ(State(kRightHand), "Idle");
  EXPECT_EQ(State(baby), "SitHappy");
  EXPECT_EQ(OneShots("audio/baby_happy"), 1);
  ExpectCompleteAfter(5.0);
  EXPECT_EQ(Errors(), Strings{});
}

// ---------------------------------------------------------------- level 3

TEST_F(TableTest, LevelThreeSeatsTheBabyAndFetchesTheBottle) {
  Play(2);
  engine::SceneObject& baby = Object("Levels/Level3/Baby");
  Use(baby);
  Use("Levels/Level3/Chair");
  e->Advance(kSettled);
  EXPECT_FALSE(ColliderOn("Levels/Level3/Chair"));
  ExpectLaidAt(baby, "Levels/Level3", "ChairPos");
  EXPECT_EQ(State(kLeftHand), "Idle");
  EXPECT_FALSE(Active("Levels/Level3/ChairPos/Marker"));
  EXPECT_TRUE(Active("Levels/Level3/Feeder/Marker"));
  EXPECT_EQ(Task(), "Find Feeder Bottle");

  Use("Levels/Level3/Feeder");
  EXPECT_FALSE(Active("Levels/Level3/Feeder"));
  EXPECT_TRUE(Active("Player/Body/Camera/Feeder"));
  EXPECT_FALSE(Active("Levels/Level3/Feeder/Marker"));
  EXPECT_TRUE(Active("Canvas/Hud"));
  EXPECT_EQ(State(kRightHand), "TorchHold");
  EXPECT_TRUE(Active("Levels/Level3/Feeding"));
  EXPECT_EQ(Task(), "Give Feeder Bottle to baby");
  EXPECT_EQ(Errors(), Strings{});
}

// In the stealth phase the bottle taken is the one the baby threw; the
// final feeding completes the level 3 s later.
TEST_F(TableTest, LevelThreeFinalFeeding) {
  Play(2);
  Object("Levels/Level3/StealthTrigger").SetActive(true);
  engine::SceneObject& bottle = *Object("Levels/Level3/Baby").Find("Feeder");
  bottle.SetActive(true);
  Use("Levels/Level3/Feeder");
  EXPECT_FALSE(bottle.activeSelf());
  EXPECT_TRUE(Active("Player/Body/Camera/Feeder"));
  EXPECT_TRUE(Active("Levels/Level3/FinalFeeding"));
  EXPECT_TRUE(Active("Levels/Level3/Feeding")) << "switched off and on again in the same press";
  EXPECT_TRUE(Active("Canvas/Hud"));
  EXPECT_EQ(State("Levels/Level3/Baby"), "SitAngry");
  EXPECT_EQ(Task(), "Give Feeder Bottle to baby");

  Object("Levels/Level3/Feeding").GetComponent<engine::Collider>()->SetEnabled(false);  // used before
  Use("Levels/Level3/FinalFeeding");
  EXPECT_FALSE(Active("Levels/Level3/FinalFeeding"));
  EXPECT_FALSE(Active("Player/Body/Camera/Feeder"));
  EXPECT_EQ(State(kRightHand), "Idle");
  EXPECT_EQ(State("Levels/Level3/Baby"), "SitHappy");
  EXPECT_TRUE(Active("Levels/Level3/FakeFeeder"));
  ExpectCompleteAfter(3.0);
  EXPECT_EQ(Errors(), Strings{});
}

// The first feeding: the baby takes the bottle, gets angry at once, throws it
// at 5 s and is happy at 6 s, when the bottle's escape begins. All of it
// runs on the probe: with the probe's object switched off nothing follows.
TEST_F(TableTest, FeedingThrowsTheBottle) {
  for (const bool probeOff : {false, true}) {
    SCOPED_TRACE(probeOff ? "probe switched off" : "probe on");
    SetUp();
    Play(2);
    engine::SceneObject& baby = Object("Levels/Level3/Baby");
    engine::SceneObject& bottle = *baby.Find("Feeder");
    Object("Levels/Level3/Feeding").SetActive(true);
    Object("Player/Body/Camera/Feeder").SetActive(true);
    Use("Levels/Level3/Feeding");
    EXPECT_FALSE(ColliderOn("Levels/Level3/Feeding"));
    EXPECT_TRUE(bottle.activeSelf());
    EXPECT_FALSE(Active("Player/Body/Camera/Feeder"));
    EXPECT_EQ(State(kRightHand), "Idle");
    EXPECT_EQ(State(kLeftHand), "Idle");
    EXPECT_EQ(State(baby), "SitAngry");
    EXPECT_FALSE(Active(baby, "Marker"));
    EXPECT_FALSE(Active(baby, "Cry"));
    EXPECT_EQ(OneShots("audio/ghost_voices"), 1);
    EXPECT_FALSE(Active("Canvas/PlayerUi")) << "the escape hides the controls at once";
    if (probeOff) Object(interactiontest::kCamera).SetActive(false);
    e->Advance(4.8);
    EXPECT_EQ(State(baby), "SitAngry");
    e->Advance(0.3);
    EXPECT_EQ(State(baby), probeOff ? "SitAngry" : "FeederThrow");
    e->Advance(1.0);
    EXPECT_EQ(State(baby), probeOff ? "SitAngry" : "SitHappy");
    EXPECT_EQ(bottle.parent() == &Object("Levels/Level3"), !probeOff);
    EXPECT_EQ(Task() == "Pick the Feeder Bottle", !probeOff);
    EXPECT_EQ(Errors(), Strings{});
  }
}

// The flag flips and the sound plays at each press; a second press within
// the turn starts the closing turn beside the opening one, which ends shut.
TEST_F(TableTest, DoorToggledTwiceWithinASecond) {
  Play(2);
  auto& door = *Object("Levels/Level3/Door").GetComponent<hushaby::DoorHandler>();
  Use("Levels/Level3/Door");
  EXPECT_TRUE(door.isOpen);
  EXPECT_EQ(OneShots("audio/door_open"), 1);
  e->Advance(0.4);
  LookAt("Levels/Level3/Door");
  PressAction();
  EXPECT_FALSE(door.isOpen);
  EXPECT_EQ(OneShots("audio/door_close"), 1);
  e->Advance(1.0);
  EXPECT_LT(Angle(Object("Levels/Level3/Door").transform().localRotation(), engine::EulerToQuat(door.closeRot)), 0.05f);
  EXPECT_EQ(OneShots("audio/door_open"), 1);
  EXPECT_FALSE(Active("Canvas/Stealth")) << "no ghost outside the stealth phase";
}

// In the stealth phase of level 3, opening the door brings the ghost once
// the door has finished turning, and the first bottle's trigger stops
// reacting; closing it brings nothing.
TEST_F(TableTest, DoorOpenedInTheStealthPhaseBringsTheGhost) {
  Play(2);
  Object("Levels/Level3/StealthTrigger").SetActive(true);
  auto& firstBottle = *Object("Levels/Level3/Feeder").GetComponent<hushaby::OnTriggerEvents>();
  Use("Levels/Level3/Door");
  e->Advance(0.9);
  EXPECT_FALSE(Active("Canvas/Stealth"));
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  e->Advance(0.2);
  EXPECT_TRUE(Active("Canvas/Stealth"));
  EXPECT_EQ(OneShots("audio/ghost_appear"), 1);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_FALSE(firstBottle.enabled());
  EXPECT_EQ(Errors(), Strings{});
}

}  // namespace
