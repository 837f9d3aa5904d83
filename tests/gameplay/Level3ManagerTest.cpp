// Level 3 on its own fixture: the bottle's escape and its hops over the
// spots, the door-open check, the ghost's arrival, the stealth speeds.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/player/FirstPersonController.h"
#include "gameplay/Level3Manager.h"
#include "interaction/BabyComponents.h"
#include "interaction/BlinkingLightEffect.h"
#include "interaction/DoorHandler.h"
#include "interaction/OnTriggerEvents.h"
#include "tests/gameplay/GameplayFixture.h"

namespace {
using engine::Vec3;
using gameplaytest::Strings;
using hushaby::Level3Manager;

class Level3Test : public gameplaytest::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    e->prefs().SetInt("StartScene", 1);
    e->prefs().SetInt("SelectedLevel", 2);
    LoadScene("Level3");
    e->Frames(3);
  }

  Level3Manager& Level() { return *Object("Levels/Level3").GetComponent<Level3Manager>(); }
  engine::SceneObject& Bottle() { return *Game().baby->GetComponent<hushaby::BabyComponents>()->feeeder; }
  bool ColliderOn() { return Bottle().GetComponent<engine::Collider>()->enabled(); }
  bool Near(const Vec3& a, const Vec3& b) { return glm::distance(a, b) < 1e-3f; }
  Vec3 Spot(int i) { return Object("Levels/Level3/Spot" + std::to_string(i)).transform().position(); }

  // The player walks up to the bottle where it lies, and back again.
  void Approach() {
    engine::Transform& body = Object("Player/Body").transform();
    body.SetPosition(Bottle().transform().position() - Vec3(0, 0.2f, 0));
    e->Advance(0.1);
    body.SetPosition({0, 0, 0});
    e->Advance(0.1);
  }

  // The bottle's clips the sound manager played, in order.
  Strings Sounds() {
    Strings out;
    for (const auto& p : Audio().record())
      if (p.event == engine::AudioSystem::Event::OneShot && p.source == "SoundManager") out.push_back(p.clip);
    return out;
  }
};

// The throw waits 6 s of game time with the controls hidden, then turns the
// player to spot 0 and drops the bottle there in 0.5 s, armed for the
// player's first approach.
TEST_F(Level3Test, EscapeWaitsThenThrowsTheBottleToTheFirstSpot) {
  Object("Probe").GetComponent<engine::AudioSource>()->StartRoutine(Level().StartFeederJumping(6));
  EXPECT_FALSE(Active("Canvas/PlayerUi"));
  e->Advance(5.9);
  EXPECT_FALSE(Active("Canvas/PlayerUi"));
  EXPECT_EQ(Bottle().parent()->name(), "Baby");

  e->Advance(0.15);
  EXPECT_TRUE(Active("Canvas/PlayerUi"));
  EXPECT_EQ(Game().txt_discription->text, "Pick the Feeder Bottle");
  EXPECT_EQ(Bottle().parent(), &Object("Levels/Level3"));
  EXPECT_TRUE(Bottle().child(0)->activeSelf());
  EXPECT_TRUE(Bottle().child(1)->activeSelf());
  EXPECT_TRUE(Object("Levels/Level3").GetComponent<hushaby::BlinkingLightEffect>()->enabled());
  EXPECT_FALSE(ColliderOn());

  e->Advance(0.5);
  EXPECT_TRUE(Near(Bottle().transform().position(), Spot(0)));
  EXPECT_TRUE(ColliderOn());
  e->Advance(0.5);  // the 1 s turn of the player's body
  const Vec3 heading = Object("Player/Body").transform().forward();
  EXPECT_TRUE(Near(heading, {1, 0, 0}));
  EXPECT_EQ(Errors(), Strings{});
}

// Switching the runner's object off ends the escape before its throw.
TEST_F(Level3Test, EscapeEndsWithItsRunner) {
  Object("Probe").GetComponent<engine::AudioSource>()->StartRoutine(Level().StartFeederJumping(6));
  e->Advance(3);
  Object("Probe").SetActive(false);
  e->Advance(5);
  EXPECT_FALSE(Active("Canvas/PlayerUi"));
  EXPECT_EQ(Bottle().parent()->name(), "Baby");
  EXPECT_FALSE(ColliderOn());
}

// Each approach makes one hop of 1 s; the hop to spot 2 opens the door, and
// landing there makes the bottle interactable and ends the hunt: the stealth
// trigger comes on and the door shuts. With a fourth spot the bottle hops on
// by itself and the stealth phase never comes.
TEST_F(Level3Test, BottleHopsOverItsSpots) {
  struct Case {
    int spots;
    int restingSpot;
    bool stealth;
    Strings doorSounds;
  };
  const Case cases[] = {
      {3, 2, true, {"audio/door_open", "audio/door_close"}},
      {4, 3, false, {"audio/door_open"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spots);
    SetUp();
    if (c.spots == 4) Level().ary_feederPos.push_back(Object("Levels/Level3/Spot3").transform());
    Object("Probe").GetComponent<engine::AudioSource>()->StartRoutine(Level().StartFeederJumping(6));
    e->Advance(6.7);
    Audio().ClearRecord();

    Approach();
    EXPECT_FALSE(ColliderOn());  // set off: no second hop from the same approach
    e->Advance(1);
    EXPECT_TRUE(Near(Bottle().transform().position(), Spot(1)));
    EXPECT_TRUE(ColliderOn());
    EXPECT_EQ(Sounds(), Strings{});
    EXPECT_NEAR(Object("Levels/Level3/Door").transform().localEulerAngles().y, 0.f, 0.01f);

    Approach();
    EXPECT_EQ(Sounds(), Strings{"audio/door_open"});
    e->Advance(1);
    EXPECT_FALSE(Bottle().GetComponent<hushaby::OnTriggerEvents>()->enabled());
    EXPECT_EQ(Bottle().layer(), engine::Layers::NameToLayer("Interactable"));
    e->Advance(1.1);
    EXPECT_TRUE(Near(Bottle().transform().position(), Spot(c.restingSpot)));
    EXPECT_TRUE(ColliderOn());
    EXPECT_EQ(Active("Levels/Level3/StealthTrigger"), c.stealth);
    EXPECT_EQ(Sounds(), c.doorSounds);
    // The door-open and -close turns are the level's: the player's flag stays.
    EXPECT_NEAR(Object("Levels/Level3/Door").transform().localEulerAngles().y, c.stealth ? 0.f : 90.f, 0.01f);
    EXPECT_FALSE(Object("Levels/Level3/Door").GetComponent<hushaby::DoorHandler>()->isOpen);

    Approach();  // no more hops
    e->Advance(1.1);
    EXPECT_TRUE(Near(Bottle().transform().position(), Spot(c.restingSpot)));
    EXPECT_EQ(Errors(), Strings{});
  }
}

// The ghost comes only when a door opens in level 3's stealth phase: its
// sounds start before the game freezes, and the first bottle's trigger stops
// reacting.
TEST_F(Level3Test, DoorOpenCheckNeedsTheLevelAndTheStealthPhase) {
  struct Case {
    bool root;
    bool stealth;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << "root " << c.root << " stealth " << c.stealth);
    SetUp();
    Object("Levels/Level3").SetActive(c.root);
    Object("Levels/Level3/StealthTrigger").SetActive(c.stealth);
    Audio().ClearRecord();
    Level().DoorOpenCheck();
    const bool ghost = c.root && c.stealth;
    EXPECT_EQ(Active("Levels/Level3/BtnStealth"), ghost);
    const Strings heard = ghost ? Strings{"audio/ghost_appear", "audio/ghost_voices"} : Strings{};
    EXPECT_EQ(Sounds(), heard);
    EXPECT_EQ(Object("Player/Body").GetComponent<engine::AudioSource>()->enabled(), !ghost);
    EXPECT_EQ(Object("Levels/Level3").GetComponent<hushaby::BlinkingLightEffect>()->enabled(), ghost);
    EXPECT_EQ(Object("Levels/Level3/Feeder").GetComponent<hushaby::OnTriggerEvents>()->enabled(), !ghost);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), ghost ? 0.f : 1.f);
    EXPECT_EQ(Errors(), Strings{});
    engine::Time::SetTimeScale(1.f);
  }
}

// The stealth button walks slowly while held; the speed stays until the
// other call.
TEST_F(Level3Test, StealthSetsTheWalkSpeed) {
  auto& controller = *Object("Player/Body").GetComponent<engine::FirstPersonController>();
  Level().PlayerStealthOn();
  EXPECT_FLOAT_EQ(controller.walkSpeed, 1.f);
  e->Advance(1);
  EXPECT_FLOAT_EQ(controller.walkSpeed, 1.f);
  Level().PlayerStealthOff();
  EXPECT_FLOAT_EQ(controller.walkSpeed, 4.f);
}

// A failure in level 3 is the ghost's attack: its trigger, its sound, the
// attack screen over hidden controls, then the fail panel.
TEST_F(Level3Test, FailureBringsTheAttack) {
  Audio().ClearRecord();
  Game().OnGameFail(5);
  e->Frames(1);
  EXPECT_EQ(State("Levels/Level3/Ghost"), "Attack");
  EXPECT_EQ(Sounds(), Strings{"audio/ghost_attack"});
  EXPECT_TRUE(Active("Canvas/Attack"));
  EXPECT_FALSE(Active("Canvas/PlayerUi"));
  e->Advance(5.1);
  EXPECT_TRUE(Active("Canvas/Fail"));
  EXPECT_EQ(Errors(), Strings{});
}

}  // namespace
