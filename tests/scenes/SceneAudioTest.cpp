// Every clip the shipped scenes name, heard: the scenes on SDL's disk driver,
// each cue started the way the game starts it, and the samples the mixer
// wrote after it not silent (with every source stopped, silent before it).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "frontend/SoundManager.h"
#include "frontend/UiManager.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/EngineFixture.h"
#include "tests/scenes/ConsoleFixture.h"

namespace {

namespace fs = std::filesystem;
using hushaby::SoundManager;
using testsupport::kMixBytesPerSecond;
using testsupport::PeakOf;
using testsupport::WaitForOutput;
using testsupport::WrittenTo;

struct SceneAudio : scenetest::ConsoleTest {
  // A folder of its own: another checkout's run of this test may be mixing
  // at the same moment, and one file would interleave the two.
  testsupport::TempDir folder;
  const fs::path raw = folder.path() / "mix.raw";
  testsupport::ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
  testsupport::ScopedEnv file{"SDL_DISKAUDIOFILE", raw.string()};
  // For the cues' table.
  using ConsoleTest::e;
  using ConsoleTest::FindObject;

  // Where a cue sounds: the opening cut scene, a level in play, the menu.
  enum class Where { CutScene, Level, Menu };
  struct Cue {
    const char* clip;  // resource path of the clip heard
    Where where;
    std::function<void(SceneAudio&)> start;
  };

  void SetUp() override {
    fs::remove(raw);
    StartAtTheMenu();
    ASSERT_TRUE(e->Get<engine::AudioSystem>()->deviceOpen());
  }
  void TearDown() override {
    console.reset();
    e.reset();
    fs::remove(raw);
  }

  void Open(Where where) {
    e->prefs().SetInt("Sound", 1);
    e->prefs().SetInt("SelectedLevel", 1);
    e->prefs().SetInt("StartScene", where == Where::CutScene ? 0 : 1);
    LoadScene(where == Where::Menu ? "MainMenu" : "Gameplay");
    e->Frames(3);
    if (Shown("AdLayer/Panel")) Do("press AdLayer/Panel/Close");  // the interstitial the game opens with
    e->Frames(2);
  }
  engine::AudioSource& Source(const std::string& path) {
    engine::SceneObject* o = FindObject(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->GetComponent<engine::AudioSource>();
  }
  SoundManager& Manager() { return *SoundManager::instance; }
  // The player at rest, every source of every loaded scene stopped, and the
  // mixer given time to write what it still held.
  void Hush() {
    Do("joystick 0 0");
    for (engine::Scene* scene : e->scenes().loaded())
      for (engine::AudioSource* source : scene->FindComponents<engine::AudioSource>(true)) source->Stop();
    e->Frames(1);
    WaitForOutput(raw, kMixBytesPerSecond / 4);
  }
};

TEST_F(SceneAudio, EveryNamedClipIsHeardAtItsCue) {
  auto oneShot = [](std::shared_ptr<engine::AudioClip> SoundManager::*clip) {
    return [clip](SceneAudio& t) { t.Manager().PlayGenericAudio(t.Manager().*clip); };
  };
  auto drop = [](size_t i) {
    return [i](SceneAudio& t) { t.Manager().PlayGenericAudio(t.Manager().ary_dropSounds.at(i)); };
  };
  auto enable = [](const char* path) {
    return [path](SceneAudio& t) {
      t.Source(path).SetEnabled(false);
      t.Source(path).SetEnabled(true);
    };
  };
  const Cue cues[] = {
      // The cut scene switches its sources on as its sequence goes.
      {"audio/toy_music", Where::CutScene, enable("StartingCutScene/MusicBox")},
      {"audio/heartbeat", Where::CutScene, enable("StartingCutScene/HeartBeat")},
      {"audio/ghost_voices", Where::CutScene, enable("StartingCutScene/Voices")},
      // The sound manager's one-shots, as doors, cabinets, lights, the ghost and the baby ask for them.
      {"audio/door_open", Where::Level, oneShot(&SoundManager::aud_doorOpen)},
      {"audio/door_close", Where::Level, oneShot(&SoundManager::aud_doorClose)},
      {"audio/cabin_open", Where::Level, oneShot(&SoundManager::aud_cabinOpen)},
      {"audio/cabin_close", Where::Level, oneShot(&SoundManager::aud_cabinClose)},
      {"audio/light_dim", Where::Level, oneShot(&SoundManager::aud_lightDim)},
      {"audio/ghost_voices", Where::Level, oneShot(&SoundManager::aud_ghostVoices)},
      {"audio/baby_happy", Where::Level, oneShot(&SoundManager::aud_babyHappy)},
      {"audio/pick", Where::Level, oneShot(&SoundManager::aud_pick)},
      {"audio/ghost_appear", Where::Level, oneShot(&SoundManager::aud_ghostAppear)},
      {"audio/ghost_attack", Where::Level, oneShot(&SoundManager::aud_ghostAttack)},
      {"audio/button_click", Where::Level, [](SceneAudio& t) { t.Manager().PlayButtonSound(); }},
      {"audio/drop_1", Where::Level, drop(0)},
      {"audio/drop_2", Where::Level, drop(1)},
      {"audio/drop_3", Where::Level, drop(2)},
      {"audio/drop_", Where::Level, [](SceneAudio& t) {
         t.Manager().PlayRandomDropSound();
         t.e->Advance(0.6);  // it waits half a second of game time
       }},
      // The looping sources: the background, the baby crying (the torch switches it on), the footsteps of a walk.
      {"audio/background", Where::Level, [](SceneAudio& t) { t.Source("Sound/Background").Play(); }},
      {"audio/baby_cry", Where::Level, enable("Sound/BabyCry")},
      {"audio/footsteps", Where::Level, [](SceneAudio& t) {
         t.Source("PlayerController/Body").Play();
         for (int frame = 0; frame < 10; ++frame) {  // the stick is read afresh each frame
           t.Do("joystick 0 1");
           t.Do("frames 1");
         }
       }},
      // The menu's music, ambience and button click.
      {"audio/menu_music", Where::Menu, [](SceneAudio& t) { t.Source("Menu/Music").Play(); }},
      {"audio/background", Where::Menu, [](SceneAudio& t) { t.Source("Menu/Ambience").Play(); }},
      {"audio/button_click", Where::Menu, [](SceneAudio& t) {
         t.FindObject("Menu")->GetComponent<hushaby::UiManager>()->PlayButtonSound();
       }},
  };
  std::optional<Where> open;
  for (const Cue& cue : cues) {
    SCOPED_TRACE(cue.clip);
    if (open != cue.where) Open(*(open = cue.where));
    auto& audio = *e->Get<engine::AudioSystem>();
    Hush();
    const std::uintmax_t before = WrittenTo(raw);
    audio.ClearRecord();
    cue.start(*this);
    const std::uintmax_t at = WrittenTo(raw);
    WaitForOutput(raw, kMixBytesPerSecond / 3);

    bool played = false;
    for (const auto& p : audio.record()) played = played || p.clip.rfind(cue.clip, 0) == 0;
    EXPECT_TRUE(played) << "the cue plays its clip";
    EXPECT_LT(PeakOf(raw, before - kMixBytesPerSecond / 10, before), 50) << "silent before";
    EXPECT_GT(PeakOf(raw, at), 300) << "heard after";
  }
}

}  // namespace
