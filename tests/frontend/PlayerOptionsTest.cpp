// The player's own options: captions (on unless stored off), look
// sensitivity and inverted look, each under its own key and applied to the
// player; and the caption line that names the scare and baby sounds.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/player/FirstPersonController.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frontend/PlayerOptions.h"
#include "tests/support/EngineFixture.h"

namespace {

struct PlayerOptionsTest : testing::Test {
  std::unique_ptr<engine::Engine> e = testsupport::MakeEngine("fixtures");

  // LoadNow returns an error text, empty on success. The frame after it lets the new scene's
  // components start before a test reads them. A failed ASSERT here leaves only this helper, so
  // the test body would still go on.
  void Load() {
    ASSERT_EQ(e->scenes().LoadNow("Options"), "");
    e->Frames(1);
  }
  // The lookup runs afresh on each call, so the helpers below find the current scene's objects
  // after a second Load. The path must name an object that exists, since the result is
  // dereferenced unchecked.
  engine::SceneObject& At(const char* path) { return *e->scenes().active().Find(path); }
  std::string TextOf(const char* path) { return At(path).GetComponent<engine::Text>()->text; }
  hushaby::PlayerOptions& Options() { return *At("Canvas").GetComponent<hushaby::PlayerOptions>(); }
  engine::FirstPersonController& Player() { return *At("Player").GetComponent<engine::FirstPersonController>(); }
  // The caption is read only after a frame has run, which gives the options time to notice the new
  // sound.
  void Play(const char* source) {
    At(source).GetComponent<engine::AudioSource>()->Play();
    e->Frames(1);
  }
};

TEST_F(PlayerOptionsTest, AbsentKeysMeanCaptionsOnNormalLookAndNoInversion) {
  Load();
  EXPECT_EQ(TextOf("Canvas/Captions"), "On");
  EXPECT_EQ(TextOf("Canvas/Invert"), "Off");
  EXPECT_EQ(TextOf("Canvas/LookValue"), "1.0x");
  // The fixture's player has a sensitivity of 2, and the default choice multiplies it by 1.
  EXPECT_FLOAT_EQ(Player().lookSensitivity, 2.f);
  EXPECT_FALSE(Player().invertPitch);
  // Falling back to a default must not write it to the store.
  EXPECT_FALSE(e->prefs().HasKey("captions"));
}

TEST_F(PlayerOptionsTest, ChoicesAreStoredAppliedAndRestoredOnTheNextScene) {
  Load();
  Options().OnCaptionsToggle();
  Options().OnInvertLookToggle();
  At("Canvas/Look").GetComponent<engine::Slider>()->SetValue(1.5f);
  EXPECT_EQ(e->prefs().GetInt("captions"), 0);
  EXPECT_EQ(e->prefs().GetInt("invertLook"), 1);
  EXPECT_FLOAT_EQ(e->prefs().GetFloat("lookSensitivity"), 1.5f);
  EXPECT_FLOAT_EQ(Player().lookSensitivity, 3.f) << "the player's own sensitivity times the choice";
  EXPECT_TRUE(Player().invertPitch);

  // The same engine loads the scene again, so the choices can only come back through the store.
  // The product is 2 x 1.5 = 3 once more; multiplying an already scaled value would give 4.5.
  Load();
  EXPECT_EQ(TextOf("Canvas/Captions"), "Off");
  EXPECT_EQ(TextOf("Canvas/Invert"), "On");
  EXPECT_EQ(TextOf("Canvas/LookValue"), "1.5x");
  EXPECT_FLOAT_EQ(At("Canvas/Look").GetComponent<engine::Slider>()->value(), 1.5f);
  EXPECT_FLOAT_EQ(Player().lookSensitivity, 3.f);
  EXPECT_TRUE(Player().invertPitch);
}

TEST_F(PlayerOptionsTest, AStoredSensitivityOutsideTheSliderIsHeldToIt) {
  // Written before the load, as the options take it up at scene start. Unclamped it would give 2 x
  // 50 = 100.
  e->prefs().SetFloat("lookSensitivity", 50.f);
  Load();
  EXPECT_FLOAT_EQ(Player().lookSensitivity, 2.f * hushaby::PlayerOptions::kMaxLook);
}

TEST_F(PlayerOptionsTest, ACaptionedSoundShowsItsLineForItsTimeAndOthersShowNone) {
  Load();
  Play("Steps");
  EXPECT_EQ(TextOf("Canvas/Caption"), "");
  Play("Cry");
  EXPECT_EQ(TextOf("Canvas/Caption"), "[the baby cries]");
  // The line is still up 2.5 s after the sound and gone by 3.5 s, so its time ends between the
  // two.
  e->Advance(2.5);
  EXPECT_EQ(TextOf("Canvas/Caption"), "[the baby cries]");
  e->Advance(1);
  EXPECT_EQ(TextOf("Canvas/Caption"), "");

  // Nothing was stored, so captions were on and one toggle turns them off.
  Options().OnCaptionsToggle();
  Play("Cry");
  EXPECT_EQ(TextOf("Canvas/Caption"), "") << "captions off";
}

TEST_F(PlayerOptionsTest, EveryCaptionedClipHasALine) {
  for (const char* clip : {"audio/door_open", "audio/door_close", "audio/ghost_voices", "audio/ghost_appear",
                           "audio/ghost_attack", "audio/baby_cry", "audio/baby_happy", "audio/light_dim",
                           "audio/heartbeat", "audio/toy_music", "audio/drop_1", "audio/drop_3"})
    EXPECT_NE(hushaby::PlayerOptions::CaptionOf(clip), "") << clip;
  EXPECT_EQ(hushaby::PlayerOptions::CaptionOf("audio/footsteps"), "");
}

}  // namespace
