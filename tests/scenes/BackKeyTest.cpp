// The way back, in the shipped scenes, with the phone's back key and with
// Escape on desktop (scenes/settings/input.json): in the menu it closes the
// popup, asks to exit and, pressed again, answers no; on a menu screen it goes
// back to the main screen; in play it pauses and resumes; on the completion
// panel it goes home.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/device/DeviceServices.h"
#include "engine/ui/Text.h"
#include "tests/scenes/ConsoleFixture.h"

namespace {

struct Key {
  const char* name;
  bool closesAds;  // Escape leaves a full-screen ad to its close button
};
const Key kKeys[] = {{"AC Back", true}, {"Escape", false}};

struct BackKey : scenetest::ConsoleTest, testing::WithParamInterface<Key> {
  void SetUp() override { StartAtTheMenu(); }
  // Down for a frame, then up for a frame.
  void Push(const Key& key) {
    Do(fmt::format("key down {}", key.name));
    Do("frames 1");
    Do(fmt::format("key up {}", key.name));
    Do("frames 1");
  }
  // The full-screen ad a scene opens with, closed by the key when it can.
  void CloseAd(const Key& key) {
    if (!Shown("AdLayer/Panel")) return;
    if (key.closesAds) {
      Push(key);
    } else {
      Do("press AdLayer/Panel/Close");
      Do("frames 1");
    }
    EXPECT_FALSE(Shown("AdLayer/Panel"));
  }
  std::string Title() { return FindObject("Canvas/Header/Title")->GetComponent<engine::Text>()->text; }
};

TEST_P(BackKey, InTheMenuClosesThePopupAsksToExitAndGoesBackAScreen) {
  const Key& key = GetParam();
  ASSERT_EQ(e->scenes().activeSceneName(), "MainMenu");
  CloseAd(key);
  ASSERT_TRUE(Shown("Canvas/AgeSelection")) << "the very first entry asks the age";
  Push(key);
  EXPECT_FALSE(Shown("Canvas/AgeSelection"));
  Push(key);
  EXPECT_TRUE(Shown("Canvas/Exit"));
  Push(key);
  EXPECT_FALSE(Shown("Canvas/Exit")) << "a second press is the confirmation's no";
  EXPECT_FALSE(engine::DeviceServices::Current().quitRequested());

  Do("press Canvas/Screens/Main/Settings");
  Do("step 1");
  ASSERT_EQ(Title(), "Settings");
  Push(key);
  Do("step 1");
  EXPECT_EQ(Title(), "Main Menu");
  EXPECT_FALSE(Shown("Canvas/Exit")) << "only the screen in front is pressed";
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error)[0];
}

TEST_P(BackKey, InPlayPausesResumesAndLeavesTheCompletionPanelForHome) {
  const Key& key = GetParam();
  e->prefs().SetInt("SelectedLevel", 1);
  e->prefs().SetInt("StartScene", 1);
  Do("load Gameplay");
  Do("frames 3");
  CloseAd(key);
  Push(key);
  EXPECT_TRUE(Shown("Hud/Pause"));
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  CloseAd(key);  // the interstitial that pausing asks for
  Push(key);
  EXPECT_FALSE(Shown("Hud/Pause"));
  EXPECT_EQ(engine::Time::timeScale(), 1.f);

  Do("call GameManager#GameManager OnLevelComplete [0]");
  Do("frames 2");
  ASSERT_TRUE(Shown("Hud/Complete"));
  EXPECT_TRUE(Shown("AdLayer/Views/MRec")) << "the panel shows the MREC beside it";
  Push(key);
  EXPECT_FALSE(Shown("Hud/Pause")) << "the panel keeps the key from the pause button";
  EXPECT_TRUE(Shown("Hud/Loading")) << "back on the completion panel is its Home";
  Do("step 6.5");
  EXPECT_EQ(e->scenes().activeSceneName(), "MainMenu");
  EXPECT_FALSE(Shown("AdLayer/Views/MRec")) << "leaving the panel hides its MREC";
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error)[0];
}

INSTANTIATE_TEST_SUITE_P(PhoneAndDesktop, BackKey, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<Key>& info) {
                           return info.param.closesAds ? "PhoneBackKey" : "Escape";
                         });

}  // namespace
