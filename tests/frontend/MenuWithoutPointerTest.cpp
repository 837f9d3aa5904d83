// The menu worked with the keyboard alone and with a game controller alone,
// through the game's own bindings (scenes/settings/input.json): back out of
// the exit confirmation, then play, a difficulty and a level, to the
// gameplay scene.
#include "engine/device/DeviceServices.h"
#include "engine/input/InputSystem.h"
#include "tests/frontend/MenuFixture.h"

namespace {

struct Controls {
  const char* what;
  void (engine::InputSystem::*down)(std::string_view);
  void (engine::InputSystem::*up)(std::string_view);
  const char* press;
  const char* right;
  const char* back;
};

const Controls kKeyboard{"keyboard", &engine::InputSystem::KeyDown, &engine::InputSystem::KeyUp, "Return", "Right",
                         "Escape"};
const Controls kGamepad{"game controller", &engine::InputSystem::GamepadButtonDown,
                        &engine::InputSystem::GamepadButtonUp, "a", "dpright", "b"};

struct MenuWithoutPointer : menutest::MenuTest {
  // Down for a frame, then up for a frame.
  void Push(const Controls& c, const char* key) {
    engine::InputSystem& input = *e->Get<engine::InputSystem>();
    (input.*c.down)(key);
    e->Frames(1);
    (input.*c.up)(key);
    e->Frames(1);
  }
  std::string Focused() const {
    engine::Button* b = e->Get<engine::UiSystem>()->focused();
    return b ? b->object().name() : "";
  }

  // Level 2 is unlocked; `rights` presses of the right key on the chapter
  // screen pick the level (the left arrow comes first).
  void StartLevel(const Controls& c, int rights, int level) {
    SCOPED_TRACE(c.what);
    e->prefs().SetInt("unlockLevels", 1);
    e->prefs().SetInt("SelectedLevel", 1 - level);
    Enter();
    Obj("Canvas/Exit").SetActive(true);
    Push(c, c.back);
    EXPECT_FALSE(Shown("Canvas/Exit")) << "back is the exit screen's no";
    EXPECT_FALSE(engine::DeviceServices::Current().quitRequested());

    Push(c, c.press);
    EXPECT_EQ(Focused(), "Play") << "the first press shows the focus";
    EXPECT_EQ(Clicks(), 1);
    Push(c, c.press);
    e->Advance(1.1);
    EXPECT_EQ(Focused(), "Easy");
    Push(c, c.right);
    EXPECT_EQ(Focused(), "Hard");
    Push(c, c.press);
    ASSERT_TRUE(Shown("Canvas/Levels/Chapters"));
    EXPECT_EQ(Focused(), "Previous");
    for (int i = 0; i < rights; ++i) Push(c, c.right);
    EXPECT_EQ(Focused(), level == 0 ? "Level 1" : "Level 2");
    Push(c, c.press);
    EXPECT_EQ(Int("SelectedLevel"), level);
    EXPECT_EQ(Clicks(), 3) << "play, the difficulty and the level";
    e->Advance(6.1);
    EXPECT_EQ(e->scenes().activeSceneName(), "Gameplay");
  }
};

TEST_F(MenuWithoutPointer, ALevelStartedWithTheKeyboardAlone) { StartLevel(kKeyboard, 1, 0); }

TEST_F(MenuWithoutPointer, ALevelStartedWithTheGameControllerAlone) { StartLevel(kGamepad, 2, 1); }

}  // namespace
