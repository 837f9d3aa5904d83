/*
 * Loads the "Sound" fixture scene in a fresh engine and judges the sound manager by what the audio
 * system records. Start stores the setting, loads the scene and then empties the record, so a test
 * sees only the sounds it causes itself. OneShots narrows that record to the manager's own source,
 * which keeps the background and the crying out of the counts. Delayed sounds are tested by
 * advancing the engine's clock, with the time scale at 0 for a paused game.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frontend/SoundManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AudioSystem;
using hushaby::SoundManager;
using Event = engine::AudioSystem::Event;

class SoundManagerTest : public testing::Test {
 protected:
  std::unique_ptr<engine::Engine> e = testsupport::MakeEngine("fixtures");

  // The scene started with "Sound" as given (nullopt: never written).
  void Start(std::optional<int> sound = 1) {
    // The setting goes in before the load because the manager applies it at scene start. With
    // nullopt the key stays absent, which is a case of its own.
    if (sound) e->prefs().SetInt("Sound", *sound);
    ASSERT_EQ(e->scenes().LoadNow("Sound"), "");
    e->Frames(1);
    Audio().ClearRecord();
  }
  engine::AudioSource& Source(const char* path) {
    return *e->scenes().active().Find(path)->GetComponent<engine::AudioSource>();
  }
  // Valid only after Start, since the instance comes with the loaded scene.
  SoundManager& Manager() { return *SoundManager::instance; }
  AudioSystem& Audio() { return *e->Get<AudioSystem>(); }
  // One-shots on the manager's own source, oldest first.
  std::vector<AudioSystem::Played> OneShots() {
    // Built anew from the record on each call, so a result kept in a variable does not grow with
    // later sounds.
    std::vector<AudioSystem::Played> out;
    for (const auto& p : Audio().record())
      if (p.event == Event::OneShot && p.source == "SoundManager") out.push_back(p);
    return out;
  }
};

// The stored setting reaches the manager's one-shots and the background,
// never the baby's crying. Only exactly 1 is on.
TEST_F(SoundManagerTest, SoundSettingAtSceneStart) {
  struct Case {
    const char* what;
    std::optional<int> sound;
    bool on;
  } cases[] = {{"on", 1, true}, {"off", 0, false}, {"never written", std::nullopt, false}, {"odd value", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigning alone would build the new engine before the old one is destroyed, and two would
    // exist for a moment.
    e.reset();  // one engine at a time
    e = testsupport::MakeEngine("fixtures");
    Start(c.sound);
    EXPECT_EQ(SoundManager::instance.get(), e->scenes().active().Find("SoundManager")->GetComponent<SoundManager>());
    EXPECT_FLOAT_EQ(Source("SoundManager").volume, c.on ? 1.f : 0.f);
    // Off works in two ways: the manager's source stays in use at volume 0, while the background
    // source is disabled and so does not play.
    EXPECT_EQ(Source("Background").enabled(), c.on);
    EXPECT_EQ(Source("Background").isPlaying(), c.on);

    Manager().PlayButtonSound();
    Manager().PlayGenericAudio(Manager().aud_doorOpen);
    const auto shots = OneShots();
    ASSERT_EQ(shots.size(), 2u) << "one-shots play either way; off they are silent";
    EXPECT_EQ(shots[0].clip, "audio/button_click");
    EXPECT_EQ(shots[1].clip, "audio/door_open");
    for (const auto& shot : shots) EXPECT_FLOAT_EQ(shot.volume, c.on ? 1.f : 0.f);

    Source("BabyCry").SetEnabled(true);  // what the torch does
    // Guards the back() calls below, which are undefined on an empty record.
    ASSERT_FALSE(Audio().record().empty());
    EXPECT_EQ(Audio().record().back().event, Event::Play);
    EXPECT_EQ(Audio().record().back().source, "BabyCry");
    // The same 0.8 is expected in all four cases, so the setting must not scale the crying.
    EXPECT_FLOAT_EQ(Audio().record().back().volume, 0.8f);
  }
}

TEST_F(SoundManagerTest, DropSoundWaitsHalfASecondOfGameTime) {
  Start();
  engine::Time::SetTimeScale(0.f);
  Manager().PlayRandomDropSound();
  e->Advance(2.0);
  EXPECT_TRUE(OneShots().empty()) << "paused";
  engine::Time::SetTimeScale(1.f);
  // The 2 s at time scale 0 count for nothing. Game time is now 0.4 s, and the next step takes it
  // to 0.55 s, past the half second.
  e->Advance(0.4);
  EXPECT_TRUE(OneShots().empty());
  e->Advance(0.15);
  ASSERT_EQ(OneShots().size(), 1u);
  // rfind with position 0 matches only at the start, so this is a prefix test; which drop is
  // picked is random.
  EXPECT_EQ(OneShots()[0].clip.rfind("audio/drop_", 0), 0u);
}

TEST_F(SoundManagerTest, EachDropRequestPlaysItsOwnSound) {
  Start();
  Manager().PlayRandomDropSound();
  e->Advance(0.1);
  Manager().PlayRandomDropSound();
  e->Advance(1.0);
  const auto shots = OneShots();
  ASSERT_EQ(shots.size(), 2u);
  // The gap between the requests must survive the wait. The tolerance is 0.025 s, one and a half
  // frames at 60 a second, because sounds start on frame boundaries.
  EXPECT_NEAR(shots[1].time - shots[0].time, 0.1, 1.5 / 60.0);
}

// Every clip of the list can come up, the last one too.
TEST_F(SoundManagerTest, DropSoundIsPickedFromTheWholeList) {
  Start();
  std::set<std::string> heard;
  // With three equally likely clips, the chance that 60 picks miss one of them is below one in a
  // billion, so the random choice does not make the test flaky.
  for (int i = 0; i < 60; ++i) Manager().PlayRandomDropSound();
  e->Advance(0.6);
  for (const auto& shot : OneShots()) heard.insert(shot.clip);
  EXPECT_EQ(OneShots().size(), 60u);
  EXPECT_EQ(heard, (std::set<std::string>{"audio/drop_1", "audio/drop_2", "audio/drop_3"}));
}

TEST_F(SoundManagerTest, NoDropSoundsIsAnInformationLine) {
  Start();
  // Emptied after Start, so the manager meets the empty list at the request itself.
  Manager().ary_dropSounds.clear();
  engine::LogCapture log;
  Manager().PlayRandomDropSound();
  e->Advance(0.6);
  EXPECT_TRUE(OneShots().empty());
  EXPECT_EQ(log.Count("SoundManager: no drop sounds to play"), 1u);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

}  // namespace
