// The opening cut scene of a first run, played through the QA console: the
// player taps the action button, the baby comes into their arms, the nursery
// turns on them up to the ghost, and three seconds later the level starts and
// the cut scene is not shown again.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "interaction/HoverAnimation.h"
#include "tests/scenes/ConsoleFixture.h"

namespace {

struct OpeningCutScene : scenetest::ConsoleTest {
  void SetUp() override {
    StartAtTheMenu();
    e->prefs().SetInt("SelectedLevel", 0);
    e->prefs().SetInt("StartScene", 0);
    Do("load Gameplay");
    Do("frames 3");
    if (Shown("AdLayer/Panel")) Do("press AdLayer/Panel/Close");
    Do("frames 1");
  }
  bool Playing(const std::string& path) {
    const auto* source = FindObject(path)->GetComponent<engine::AudioSource>();
    return source->isActiveAndEnabled();
  }
};

TEST_F(OpeningCutScene, ThePickStartsTheSequenceThatEndsInTheLevel) {
  ASSERT_TRUE(Shown("StartingCutScene"));
  EXPECT_TRUE(Shown("StartingCutScene/Cot"));
  EXPECT_FALSE(Shown("House/Nursery/Cot")) << "the floating cot stands in for the house's";
  EXPECT_TRUE(Playing("StartingCutScene/MusicBox"));
  EXPECT_FALSE(Shown("Levels/Level1"));
  EXPECT_FALSE(Shown("Hud/PlayerUi/Joystick")) << "nothing to walk in the cut scene";

  Do("press StartingCutScene/Canvas/Pick");
  Do("frames 2");
  EXPECT_FALSE(Shown("StartingCutScene/Canvas/Pick"));
  EXPECT_NE(FindObject("StartingCutScene/Camera/Baby"), nullptr) << "the baby is in the arms";

  struct Beat {
    double seconds;  // since the pick
    const char* shown;
  };
  double at = 0;
  for (const Beat& b : {Beat{4.2, "StartingCutScene/HeartBeat"}, Beat{7.2, "StartingCutScene/FloorMist"},
                        Beat{8.7, "StartingCutScene/Toys"}, Beat{10.7, "StartingCutScene/Voices"},
                        Beat{14.7, "StartingCutScene/Ghost"}}) {
    Do(fmt::format("step {}", b.seconds - at));
    at = b.seconds;
    EXPECT_TRUE(Shown(b.shown)) << b.shown << " at " << b.seconds << " s";
  }
  EXPECT_TRUE(Playing("StartingCutScene/HeartBeat"));
  EXPECT_TRUE(FindObject("StartingCutScene/Cot")->GetComponent<hushaby::HoverAnimation>()->enabled());
  EXPECT_FALSE(Shown("Levels/Level1"));

  Do("step 3.2");
  EXPECT_FALSE(Shown("StartingCutScene"));
  EXPECT_TRUE(Shown("House/Nursery/Cot"));
  EXPECT_TRUE(Shown("Levels/Level1"));
  EXPECT_TRUE(Shown("PlayerController"));
  EXPECT_TRUE(Shown("Hud/PlayerUi/Joystick"));
  EXPECT_TRUE(Shown("Hud/PlayerUi/Look"));
  EXPECT_EQ(FindObject("Hud/General/Task/Text")->GetComponent<engine::Text>()->text, "Find and pick the Torch");
  EXPECT_EQ(e->prefs().GetInt("StartScene"), 1);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error)[0];
}

}  // namespace
