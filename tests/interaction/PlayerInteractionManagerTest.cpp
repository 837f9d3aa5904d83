// The probe: what it offers as the camera turns, and how a press of the
// action button waits for a hit, is used up, or is withdrawn.
#include "interaction/DoorHandler.h"
#include "tests/interaction/InteractionFixture.h"

namespace {

using engine::Vec3;
using interactiontest::InteractionTest;
using interactiontest::Strings;

class ProbeTest : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    Play(0, "Aim");
  }
  // Which way the camera looks, from the origin.
  void Look(const Vec3& direction) { LookAt(Object(interactiontest::kCamera).transform().position() + direction); }
  hushaby::DoorHandler& Door() { return *Object("Door").GetComponent<hushaby::DoorHandler>(); }
  // How often the door has been turned by a press.
  int DoorPresses() { return OneShots("audio/door_open") + OneShots("audio/door_close"); }
};

// The label shows the exact name of the nearest object on the probe's layers
// within reach, and the button goes with it; nothing there empties both.
TEST_F(ProbeTest, OffersTheNearestInteractableObjectAhead) {
  struct Case {
    const char* why;
    Vec3 direction;
    const char* label;
  };
  const Case cases[] = {
      {"behind a wall on a layer it does not see, spaces and all", {0, 0, 1}, "Pamper Wear"},
      {"layer 3, with no entry", {1, 0, 0}, "Lamp"},
      {"the Interactable layer", {-1, 0, 0}, "Door"},
      {"past the probe's reach", {0, 0, -1}, ""},
      {"nothing", {0, 1, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Look(c.direction);
    EXPECT_EQ(Label(), c.label);
    EXPECT_EQ(ButtonShown(), *c.label != '\0');
  }
  Probe().rayDistance = 200.f;
  Look({0, 0, -1});
  EXPECT_EQ(Label(), "Far Lamp") << "a scene may give the probe a longer reach";
}

// A press made with nothing ahead waits, frame after frame, and acts on the
// first object the probe meets; it is used up then.
TEST_F(ProbeTest, PressWaitsForTheNextFrameWithAHit) {
  Look({0, 1, 0});
  Probe().IsButtonPressed();
  e->Frames(5);
  EXPECT_EQ(DoorPresses(), 0);
  Look({-1, 0, 0});
  EXPECT_TRUE(Door().isOpen);
  EXPECT_EQ(OneShots("audio/door_open"), 1);
  e->Frames(5);
  EXPECT_EQ(DoorPresses(), 1) << "one press, one action";
}

// However many presses come before the next frame with a hit, they make one
// action; a press withdrawn before it makes none.
TEST_F(ProbeTest, PressesMakeAtMostOneActionAndCanBeWithdrawn) {
  Look({-1, 0, 0});
  Probe().IsButtonPressed();
  Probe().IsButtonPressed();
  e->Frames(3);
  EXPECT_EQ(DoorPresses(), 1);
  EXPECT_TRUE(Door().isOpen);

  Look({0, 1, 0});
  Probe().IsButtonPressed();
  e->Frames(1);
  Probe().buttonUnPressed();
  Look({-1, 0, 0});
  e->Frames(3);
  EXPECT_EQ(DoorPresses(), 1);
  EXPECT_TRUE(Door().isOpen);
}

// A press on a name with no entry is used up all the same and changes
// nothing else.
TEST_F(ProbeTest, PressOnANameWithoutAnEntryIsUsedUp) {
  Look({1, 0, 0});
  Probe().IsButtonPressed();
  e->Frames(1);
  EXPECT_EQ(Label(), "Lamp");
  Look({-1, 0, 0});
  e->Frames(2);
  EXPECT_EQ(DoorPresses(), 0);
  EXPECT_FALSE(Door().isOpen);
  EXPECT_EQ(Errors(), Strings{});
}

// Switched off, the probe looks at nothing: the button and the label keep
// what they showed last, and a pending press waits for it to come back.
TEST_F(ProbeTest, SwitchedOffItKeepsTheButtonAndLabel) {
  Look({-1, 0, 0});
  Object(interactiontest::kCamera).SetActive(false);
  Probe().IsButtonPressed();
  Look({0, 1, 0});
  EXPECT_EQ(Label(), "Door");
  EXPECT_TRUE(ButtonShown());
  Look({-1, 0, 0});
  EXPECT_EQ(DoorPresses(), 0);
  Object(interactiontest::kCamera).SetActive(true);
  e->Frames(1);
  EXPECT_EQ(DoorPresses(), 1);
}

}  // namespace
