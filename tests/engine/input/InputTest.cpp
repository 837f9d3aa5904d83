/*
 * Feeds made-up keys, buttons, sticks, mouse moves and pointers to the input system, steps the
 * engine a frame and checks what comes out. There are two outputs: the state read back from the
 * input system (move, look, pressed, held, released) and the notes that the fixture scenes' button
 * handlers leave. Taking the notes also empties them, so each check sees just what happened since
 * the last one. Input is given first and a frame is run before it is read. The tests of plain
 * numbers and names need no scene and use a bare engine.
 */
#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>

#include "../ui/UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiGroup.h"

namespace {
using engine::Vec2;
using Notes = std::vector<std::string>;

// Stealth has a key, a gamepad button, a trigger and a mouse button, so one test can go through
// all four ways to hold it. No dead zone or speed is set here, so those stay as they are without
// bindings.
const char* const kBindings = R"({
  "actions": {
    "Stealth": {"keys": ["Left Shift"], "gamepad": ["rightshoulder", "righttrigger"], "mouse": ["right"]},
    "Action": {"keys": ["E"], "gamepad": ["a"]}
  }
})";

// Loads the Controls scene with the bindings above for each test. GoogleTest makes a new fixture
// object per test, so no held key or pointer carries over from one to the next.
class Controls : public testing::Test {
 protected:
  engine::Engine e{uitest::FixtureOptions()};
  engine::InputSystem* input = nullptr;
  // Taken from the laid-out scene in SetUp, so the tests press where the controls really are.
  Vec2 joystick, stealth, action;

  void SetUp() override {
    // LoadNow returns an error text, empty on success. A failed assertion in SetUp makes
    // GoogleTest skip the test body, so the lookups there never run on a half-loaded scene.
    ASSERT_EQ(e.scenes().LoadNow("Controls"), "");
    input = e.Get<engine::InputSystem>();
    input->LoadBindings(nlohmann::json::parse(kBindings));
    joystick = uitest::CentreOf(e, "Canvas/PlayerUi/Joystick");
    stealth = uitest::CentreOf(e, "Canvas/PlayerUi/Stealth");
    action = uitest::CentreOf(e, "Canvas/PlayerUi/Action");
    e.Frames(1);
    // Emptied after the first frame, so that nothing noted while the scene starts is counted in a
    // test's first check.
    uitest::TakeNotes();
  }

  void ExpectNear(Vec2 got, Vec2 want, const std::string& what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  }
};

// The thumb of one hand on the joystick, the other hand holding stealth and
// then dragging the look pad: each pointer keeps to the control it pressed.
TEST_F(Controls, PointersAtOnceEachDriveTheirOwnControl) {
  auto* thumb = uitest::Find(e, "Canvas/PlayerUi/Joystick/Thumb").GetComponent<engine::RectLayout>();
  input->PointerDown(1, joystick);
  // Screen y grows downwards, so -100 is up. The thumb's offset keeps the screen's sign (-100),
  // while move() turns it round to +1 for forward.
  input->PointerMove(1, joystick + Vec2{0.f, -100.f});  // a full radius up the screen
  input->PointerDown(2, stealth);
  e.Frames(1);
  ExpectNear(input->move(), {0.f, 1.f}, "joystick forward");
  ExpectNear(thumb->offset, {0.f, -100.f}, "thumb");
  EXPECT_EQ(uitest::TakeNotes(), Notes{"stealth press"});

  // 50 of the 100 units of the radius is a tilt of 0.5. The dead zone of 0.1 is taken off and the
  // rest stretched back over 0.9: 0.4 / 0.9 = 0.444, so movement grows from zero at the edge of
  // the zone instead of jumping.
  input->PointerMove(1, joystick + Vec2{50.f, 0.f});  // half way to the right
  input->PointerUp(2, stealth);
  input->PointerDown(3, {700.f, 300.f});  // on the look pad
  // The pointer goes 40 right and 20 up: (40, -20) * 0.5 with y turned round gives (20, 10).
  input->PointerMove(3, {740.f, 280.f});
  e.Frames(1);
  ExpectNear(input->move(), {(0.5f - 0.1f) / 0.9f, 0.f}, "joystick right, past the dead zone");
  ExpectNear(input->look(), {20.f, 10.f}, "look pad: 40 right, 20 up, at 0.5 degrees per unit");
  EXPECT_EQ(uitest::TakeNotes(), Notes{"stealth release"});

  // No pointer moves before this frame. Look is an amount gathered during one frame and falls back
  // to zero; move is a state and lasts as long as the joystick is held.
  e.Frames(1);
  ExpectNear(input->look(), {0.f, 0.f}, "look is per frame");
  ExpectNear(input->move(), {(0.5f - 0.1f) / 0.9f, 0.f}, "a held joystick keeps its tilt");

  input->PointerUp(1, joystick + Vec2{50.f, 0.f});
  input->PointerUp(3, {740.f, 280.f});
  e.Frames(1);
  ExpectNear(input->move(), {0.f, 0.f}, "released");
  ExpectNear(thumb->offset, {0.f, 0.f}, "thumb back");
}

// A key, a gamepad button or a trigger mapped to "Stealth" holds the stealth
// button as a finger would, so the game's hold handlers work on desktop and
// gamepad.
TEST_F(Controls, MappedInputPressesTheHoldButton) {
  // How to start and end one kind of input. For the trigger these are two axis values, 0.8 read as
  // down and 0.1 as up.
  struct Case {
    const char* name;
    std::function<void(engine::InputSystem&)> down, up;
  } cases[] = {
      {"key", [](auto& i) { i.KeyDown("Left Shift"); }, [](auto& i) { i.KeyUp("Left Shift"); }},
      {"gamepad button", [](auto& i) { i.GamepadButtonDown("rightshoulder"); },
       [](auto& i) { i.GamepadButtonUp("rightshoulder"); }},
      {"trigger", [](auto& i) { i.GamepadAxis("righttrigger", 0.8f); },
       [](auto& i) { i.GamepadAxis("righttrigger", 0.1f); }},
      {"mouse button", [](auto& i) { i.MouseButtonDown("right"); }, [](auto& i) { i.MouseButtonUp("right"); }},
  };
  auto* button = uitest::Find(e, "Canvas/PlayerUi/Stealth").GetComponent<engine::Button>();
  // The cases share one engine, so each must let go fully before the next begins; a press left
  // over would show up as a missing note in the next case.
  for (const Case& c : cases) {
    c.down(*input);
    e.Frames(1);
    EXPECT_EQ(uitest::TakeNotes(), Notes{"stealth press"}) << c.name;
    EXPECT_TRUE(input->Pressed("Stealth")) << c.name;
    EXPECT_TRUE(button->held()) << c.name;
    // Pressed is true just for the frame of the press, Held goes on after it.
    e.Frames(1);
    EXPECT_FALSE(input->Pressed("Stealth")) << c.name;
    EXPECT_TRUE(input->Held("Stealth")) << c.name;
    c.up(*input);
    e.Frames(1);
    EXPECT_EQ(uitest::TakeNotes(), Notes{"stealth release"}) << c.name;
    EXPECT_TRUE(input->Released("Stealth")) << c.name;
    EXPECT_FALSE(button->held()) << c.name;
  }
}

TEST_F(Controls, KeyAndFingerOnOneButtonMakeOneHold) {
  input->KeyDown("Left Shift");
  input->PointerDown(0, stealth);
  // The key goes up while the finger is still down, all before the frame. The button stays held by
  // the finger, so there is one press and no release in between.
  input->KeyUp("Left Shift");
  e.Frames(1);
  EXPECT_EQ(uitest::TakeNotes(), Notes{"stealth press"});
  // The last one holding the button lets go, and only now is the release noted.
  input->PointerUp(0, stealth);
  e.Frames(1);
  EXPECT_EQ(uitest::TakeNotes(), Notes{"stealth release"});
}

TEST_F(Controls, ActionKeyClicksAndIsRefusedByAScreenWithoutInput) {
  // Down and up both come before the frame, yet the full press, release and click follow in order:
  // a tap shorter than a frame is not lost.
  input->KeyDown("E");
  input->KeyUp("E");
  e.Frames(1);
  EXPECT_EQ(uitest::TakeNotes(), (Notes{"action press", "action release", "action click"}));

  uitest::Find(e, "Canvas/PlayerUi").GetComponent<engine::UiGroup>()->acceptsInput = false;
  input->KeyDown("E");
  e.Frames(1);
  EXPECT_TRUE(input->Held("Action"));  // the action is held; no button takes it
  EXPECT_EQ(uitest::TakeNotes(), Notes{});
  // The button never took the press, so letting go gives neither a release nor a click.
  input->KeyUp("E");
  e.Frames(1);
  EXPECT_EQ(uitest::TakeNotes(), Notes{});
}

TEST_F(Controls, LosingFocusLetsGoOfEverything) {
  input->KeyDown("Left Shift");
  input->PointerDown(1, joystick);
  input->PointerMove(1, joystick + Vec2{0.f, -100.f});
  e.Frames(1);
  uitest::TakeNotes();
  // No KeyUp or PointerUp is sent here; this one call must end the held key and the dragged
  // joystick together.
  input->LoseFocus();
  e.Frames(1);
  EXPECT_EQ(uitest::TakeNotes(), Notes{"stealth release"});
  EXPECT_FALSE(input->Held("Stealth"));
  ExpectNear(input->move(), {0.f, 0.f});
}

// A frontmost action (a phone's back key) presses only the frontmost button
// naming it that a finger could reach, and reaches it through a block; other
// actions press every button naming them and stop at a block.
TEST(Input, AFrontmostActionPressesOnlyTheFrontmostReachableButton) {
  // The first two flags switch the Popup and Cover objects on or off, the third goes to
  // SetBlocked. An empty list of clicks means that no button may answer.
  struct Case {
    const char* name;
    bool popup, cover, blocked;
    const char* key;
    Notes clicks;
  };
  const Case cases[] = {
      {"PopupInFront", true, false, false, "AC Back", {"popup close"}},
      {"NothingInFront", false, false, false, "AC Back", {"pause"}},
      {"CoveredByAPanel", true, true, false, "AC Back", {}},
      {"ThroughABlock", false, false, true, "AC Back", {"pause"}},
      {"OtherActionsStopAtABlock", false, false, true, "E", {}},
      {"OtherActionsUnblocked", false, false, false, "E", {"action"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so no active object, block or held key is left from the one
    // before.
    engine::Engine e{uitest::FixtureOptions()};
    ASSERT_EQ(e.scenes().LoadNow("Back"), "");
    auto& input = *e.Get<engine::InputSystem>();
    input.LoadBindings(nlohmann::json::parse(
        R"({"actions": {"Back": {"keys": ["AC Back"], "frontmost": true}, "Action": {"keys": ["E"]}}})"));
    uitest::Find(e, "Popup").SetActive(c.popup);
    uitest::Find(e, "Cover").SetActive(c.cover);
    input.SetBlocked(c.blocked);
    e.Frames(1);
    uitest::TakeNotes();
    input.KeyDown(c.key);
    input.KeyUp(c.key);
    e.Frames(1);
    EXPECT_EQ(uitest::TakeNotes(), c.clicks);
  }
}

// Expected values have y forward. W and D together give (1, 1), scaled to length 1: 0.70711 each,
// so going diagonally is no faster. Opposite keys cancel out.
TEST(Input, MoveCombinesKeysAndStick) {
  struct Case {
    std::vector<const char*> keys;
    Vec2 stick;  // left stick as reported: y down
    Vec2 expected;
  } cases[] = {
      {{"W"}, {0, 0}, {0, 1}},
      {{"W", "D"}, {0, 0}, {0.70711f, 0.70711f}},
      {{"S", "Left"}, {0, 0}, {-0.70711f, -0.70711f}},
      {{"W", "S"}, {0, 0}, {0, 0}},
      {{}, {0.15f, 0}, {0, 0}},    // inside the dead zone
      {{}, {0, -1}, {0, 1}},       // stick pushed up: forward
      {{}, {0.6f, 0}, {0.5f, 0}},  // (0.6 - 0.2) / 0.8
      {{"W"}, {0, -1}, {0, 1}},    // together never past 1
  };
  // No bindings are loaded, so the keys work by the defaults.
  engine::Engine e;
  auto& input = engine::Input();
  for (const Case& c : cases) {
    for (const char* k : c.keys) input.KeyDown(k);
    // Both axes are set in every case, which overwrites the stick of the case before; keys have to
    // be let go one by one at the end of the loop.
    input.GamepadAxis("leftx", c.stick.x);
    input.GamepadAxis("lefty", c.stick.y);
    e.Frames(1);
    EXPECT_NEAR(input.move().x, c.expected.x, 1e-4f) << c.keys.size() << " keys, stick " << c.stick.x;
    EXPECT_NEAR(input.move().y, c.expected.y, 1e-4f) << c.keys.size() << " keys, stick " << c.stick.y;
    for (const char* k : c.keys) input.KeyUp(k);
  }
}

TEST(Input, MouseAndStickLookPerFrame) {
  engine::Engine e;
  auto& input = engine::Input();
  // At the default 0.15 degrees per unit, 10 gives 1.5 and 20 gives 3, with the sign of y turned
  // round.
  input.MouseLook({10.f, 20.f});
  e.Frames(1);
  EXPECT_NEAR(input.look().x, 1.5f, 1e-4f);
  EXPECT_NEAR(input.look().y, -3.f, 1e-4f);  // mouse moved down: look down
  input.GamepadAxis("rightx", 1.f);
  // The mouse adds nothing to this frame, so the 3 degrees come from the stick alone.
  e.Frames(1);
  EXPECT_NEAR(input.look().x, 180.f / 60.f, 1e-3f);  // full tilt, one frame of 1/60 s
}

TEST(Input, NumbersOutOfTheirRangeAreLoggedAndKeepTheirValue) {
  engine::Engine e;
  auto& input = engine::Input();
  // 1e308 and 1e39 are good doubles but beyond the largest float, about 3.4e38, so a plain
  // conversion would not keep them finite. The others are below the range or no number at all.
  for (const char* bad : {"1e308", "1e39", "-0.5", "\"fast\"", "null"}) {
    engine::LogCapture log;
    input.LoadBindings(nlohmann::json::parse(fmt::format(
        R"({{"stickDeadZone": {0}, "stickLookSpeed": {0}, "mouseLookSpeed": {0}}})", bad)));
    // One error for each of the three settings.
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 3u) << bad;
    // The expected text is parsed and dumped again because JSON may print a number differently
    // from how it was written: 1e39 comes out as 1e+39.
    EXPECT_TRUE(log.Contains(fmt::format("Input bindings: mouseLookSpeed must be a number from 0 to 10, not {}; it "
                                         "stays 0.15",
                                         nlohmann::json::parse(bad).dump())))
        << bad;
  }
  // Move and look read as they did with the defaults, never infinity or NaN.
  input.MouseLook({10.f, 20.f});
  input.GamepadAxis("leftx", 0.6f);
  e.Frames(1);
  EXPECT_NEAR(input.look().x, 1.5f, 1e-4f);
  EXPECT_NEAR(input.move().x, 0.5f, 1e-4f);
  input.GamepadAxis("rightx", 1.f);
  e.Frames(1);
  EXPECT_NEAR(input.look().x, 180.f / 60.f, 1e-3f);
  engine::LogCapture log;
  // Unusual values inside their ranges are taken without an error; 0 is the lower end and belongs
  // to the range.
  input.LoadBindings(nlohmann::json::parse(R"({"stickDeadZone": 0.95, "mouseLookSpeed": 0})"));
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST(Input, BadNamesAreLoggedAndIgnored) {
  engine::Engine e;
  engine::LogCapture log;
  auto& input = engine::Input();
  // Two of the five errors come from here, the misspelt key and the unknown section; the three
  // calls below give one each.
  input.LoadBindings(nlohmann::json::parse(R"({"actions": {"Jump": {"keys": ["Spcae", "Space"]}}, "speed": 3})"));
  input.KeyDown("Shfit");
  input.GamepadButtonDown("z");
  input.MouseButtonDown("thumb");
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 5u);
  EXPECT_TRUE(log.Contains("Input bindings: action Jump: \"Spcae\" is no key"));
  EXPECT_TRUE(log.Contains("Input bindings: unknown section 'speed'"));
  // Written in small letters while the binding says "Space": key names match whatever their case.
  input.KeyDown("space");
  e.Frames(1);
  EXPECT_TRUE(input.Pressed("Jump"));  // the good key of the list still counts
  EXPECT_FALSE(input.Pressed("Nothing"));
}

}  // namespace
