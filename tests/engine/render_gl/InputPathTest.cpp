// SDL events through the platform layer into input and UI, as a player's
// mouse, keyboard and gamepad make them: pushed into SDL's queue, pumped in
// frame step 1, and seen on screen or in the input state.
#include <SDL.h>

#include "GlTestSupport.h"

#include "engine/core/Screen.h"
#include "engine/device/DeviceServices.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiGroup.h"

namespace {

using engine::Vec2;

class InputPath : public gltest::GlTest {
 protected:
  engine::PlatformSystem* platform() { return engine->Get<engine::PlatformSystem>(); }
  Uint32 window() { return platform()->window()->id(); }

  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void Mouse(Uint32 type, Vec2 at, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = window();
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    Push(e);
  }
  void Click(Vec2 at) {
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Mouse(SDL_MOUSEBUTTONUP, at);
  }
  void Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    Push(e);
  }
  void PadButton(Uint32 type, SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<Uint8>(b);
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
  }
  void PadAxis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    Push(e);
  }
  void MouseMotion(Vec2 at, Vec2 rel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window();
    e.motion.x = static_cast<Sint32>(at.x);
    e.motion.y = static_cast<Sint32>(at.y);
    e.motion.xrel = static_cast<Sint32>(rel.x);
    e.motion.yrel = static_cast<Sint32>(rel.y);
    Push(e);
  }
  // The game's own bindings (scenes/settings/input.json).
  void UseTheGamesBindings() {
    engine::Input().LoadBindings(engine::ResourceCache::ReadJson(HUSHABY_SCENES_DIR "/settings/input.json"));
  }
};

// The screen is the window's drawable, in pixels.
TEST_F(InputPath, TheScreenIsTheWindow) {
  EXPECT_EQ(engine::Screen::width(), 320);
  EXPECT_EQ(engine::Screen::height(), 180);
}

// A click on the button shows the mark, unless a panel that blocks pointers
// lies over the button: then nothing under the panel is reached.
TEST_F(InputPath, ABlockedPointerDoesNotReachTheButtonBelow) {
  struct Case {
    const char* name;
    bool panelBlocks;
    bool marked;
  } cases[] = {{"blocking panel", true, false}, {"panel that lets pointers through", false, true}};
  for (const Case& c : cases) {
    Load("Blocking");
    Find("Canvas/Panel").GetComponent<engine::UiGroup>()->blocksPointer = c.panelBlocks;
    Shot();
    Click({160, 90});
    const engine::Screenshot shot = Shot(2);
    EXPECT_EQ(gltest::LitShare(shot, {12, 12, 36, 36}) > 0.99f, c.marked) << c.name;
    EXPECT_EQ(Find("Canvas/Mark").activeSelf(), c.marked) << c.name;
  }
}

// Keys and gamepad buttons press the buttons that name their action, and
// sticks move; all by the names SDL gives them.
TEST_F(InputPath, KeysAndGamepadDriveActionsAndMovement) {
  Load("Play");
  UseTheGamesBindings();
  auto* action = Find("Canvas/Action").GetComponent<engine::Button>();
  auto* stealth = Find("Canvas/Stealth").GetComponent<engine::Button>();
  struct Case {
    const char* name;
    std::function<void(bool down)> press;
    engine::Button* button;
  } cases[] = {
      {"E", [this](bool d) { Key(d ? SDL_KEYDOWN : SDL_KEYUP, SDL_SCANCODE_E); }, action},
      {"Left Shift", [this](bool d) { Key(d ? SDL_KEYDOWN : SDL_KEYUP, SDL_SCANCODE_LSHIFT); }, stealth},
      {"gamepad a",
       [this](bool d) {
         PadButton(d ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
       },
       action},
      {"left shoulder",
       [this](bool d) {
         PadButton(d ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
       },
       stealth},
      {"right trigger",
       [this](bool d) { PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, d ? 30000 : 0); }, action},
  };
  for (const Case& c : cases) {
    c.press(true);
    engine->Frames(1);
    EXPECT_TRUE(c.button->held()) << c.name;
    c.press(false);
    engine->Frames(1);
    EXPECT_FALSE(c.button->held()) << c.name;
  }

  Key(SDL_KEYDOWN, SDL_SCANCODE_W);
  PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  engine->Frames(1);
  EXPECT_NEAR(engine::Input().move().x, 0.70711f, 1e-3f);
  EXPECT_NEAR(engine::Input().move().y, 0.70711f, 1e-3f);
  Key(SDL_KEYUP, SDL_SCANCODE_W);
  PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  engine->Frames(1);
  EXPECT_EQ(engine::Input().move(), Vec2(0.f));
}

// While the look pad can be reached the mouse looks and its left button is
// the action; a pause panel over the pad, or Escape, gives the pointer back.
TEST_F(InputPath, ThePointerIsCapturedWhilePlaying) {
  Load("Play");
  UseTheGamesBindings();
  engine->Frames(1);
  ASSERT_TRUE(platform()->pointerCaptured());
  auto* action = Find("Canvas/Action").GetComponent<engine::Button>();

  MouseMotion({100, 100}, {20, -10});
  Mouse(SDL_MOUSEBUTTONDOWN, {300, 170});
  engine->Frames(1);
  EXPECT_NEAR(engine::Input().look().x, 3.f, 1e-3f);  // 20 pixels at 0.15 degrees each
  EXPECT_NEAR(engine::Input().look().y, 1.5f, 1e-3f);
  EXPECT_TRUE(action->held()) << "the left button is the action";
  Mouse(SDL_MOUSEBUTTONUP, {300, 170});
  engine->Frames(1);
  EXPECT_FALSE(action->held());

  Find("Canvas/Pause").SetActive(true);
  engine->Frames(2);
  EXPECT_FALSE(platform()->pointerCaptured()) << "paused";
  Click({295, 165});  // where the action button lies under the panel
  engine->Frames(2);
  EXPECT_FALSE(action->held());
  Find("Canvas/Pause").SetActive(false);
  engine->Frames(2);
  EXPECT_TRUE(platform()->pointerCaptured()) << "playing again";

  Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  engine->Frames(2);
  EXPECT_FALSE(platform()->pointerCaptured()) << "Escape";
  Mouse(SDL_MOUSEBUTTONDOWN, {100, 100});
  Mouse(SDL_MOUSEBUTTONUP, {100, 100});
  engine->Frames(2);
  EXPECT_TRUE(platform()->pointerCaptured()) << "a click takes it back";
}

TEST_F(InputPath, ClosingTheWindowAsksToQuit) {
  Load("Blocking");
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  engine->Frames(1);
  EXPECT_TRUE(engine->Get<engine::DeviceServices>()->quitRequested());
}

}  // namespace
