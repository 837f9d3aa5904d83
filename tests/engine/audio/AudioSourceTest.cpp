/*
 * Drives audio sources in a fixture scene and checks them from two sides: what the source says
 * about itself, and what the audio system recorded or has sounding in the mixer. Each test starts
 * with a freshly loaded scene in which the footsteps are already playing, so the record begins
 * with one entry and most counts are taken relative to that. Time moves only when a test calls
 * Advance or Frames, which makes the ends of clips predictable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneEvent.h"
#include "tests/engine/audio/AudioTestTypes.h"
#include "tests/support/EngineFixture.h"

namespace {

using audio_test::EventCaller;
using engine::AudioSource;
using engine::AudioSystem;
using Event = engine::AudioSystem::Event;

// Holds one engine per test and short ways to reach its objects. SetUp registers the component
// type before loading the scene, because the scene names it.
class AudioSourceTest : public testing::Test {
 protected:
  // Built before SetUp runs, which is why Options is static: it supplies the initial value while
  // the fixture itself is still being constructed.
  engine::Engine e{Options()};

  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.sceneSearchPath = {HUSHABY_TEST_DIR "/audio/fixtures"};
    return o;
  }
  void SetUp() override {
    audio_test::RegisterAudioTestTypes();
    ASSERT_TRUE(Audio().deviceOpen()) << "headless engines use the dummy driver";
    Reload();
  }
  // A failed assertion here returns from this helper only, not from the test that called it, so
  // the test carries on with whatever scene is active.
  void Reload() { ASSERT_EQ(e.scenes().LoadNow("Sources"), ""); }

  // A mistyped path throws, which ends the test with the path in the message instead of a null
  // dereference. Paths name objects through their parents, as in "House/Player/Body".
  engine::SceneObject& Object(const char* path) {
    engine::SceneObject* o = e.scenes().active().Find(path);
    if (!o) throw std::runtime_error(std::string("no object ") + path);
    return *o;
  }
  // The object must carry an AudioSource, as the component pointer is dereferenced unchecked.
  AudioSource& Source(const char* path) { return *Object(path).GetComponent<AudioSource>(); }
  AudioSystem& Audio() { return *e.Get<AudioSystem>(); }
  // Needs at least one entry in the record; the footsteps that start with the scene provide it.
  const AudioSystem::Played& Last() { return Audio().record().back(); }
  std::shared_ptr<engine::AudioClip> Clip(const char* path) {
    auto clip = e.resources().Load<engine::AudioClip>(path);
    if (!clip) throw std::runtime_error(std::string("no clip ") + path);
    return clip;
  }
};

TEST_F(AudioSourceTest, SourcesPlayWhenEnabledOnlyWhereSetTo) {
  // The footsteps entry is the baseline that later exact counts in these tests include.
  ASSERT_EQ(Audio().record().size(), 1u) << "only the enabled footsteps start with the scene";
  EXPECT_EQ(Last().source, "House/Player/Body");
  EXPECT_TRUE(Source("House/Player/Body").isPlaying());
  EXPECT_FALSE(Source("Heartbeat").isPlaying());

  Source("Quiet").SetEnabled(true);
  EXPECT_FALSE(Source("Quiet").isPlaying()) << "not set to play when enabled";
  EXPECT_EQ(Audio().record().size(), 1u);

  Source("Heartbeat").SetEnabled(true);
  EXPECT_TRUE(Source("Heartbeat").isPlaying());
  EXPECT_EQ(Last().event, Event::Play);
  EXPECT_EQ(Last().clip, "audio/heartbeat");
  EXPECT_EQ(Last().source, "Heartbeat");
  EXPECT_FLOAT_EQ(Last().volume, 0.6f);
  e.Advance(5.0);
  EXPECT_TRUE(Source("Heartbeat").isPlaying()) << "it loops";
}

// However a source is switched off, its sound stops at once.
TEST_F(AudioSourceTest, SwitchingASourceOffStopsIt) {
  // The actions look their objects up by path when they run, not when the table is built, so they
  // reach the scene that Reload has just loaded for their case.
  struct Case {
    const char* what;
    const char* source;
    std::function<void()> off;
  } cases[] = {
      {"the source disabled", "Heartbeat", [&] { Source("Heartbeat").SetEnabled(false); }},
      {"its object switched off", "Heartbeat", [&] { Object("Heartbeat").SetActive(false); }},
      {"a parent switched off", "House/Player/Body", [&] { Object("House").SetActive(false); }},
      {"its object destroyed", "Heartbeat", [&] { engine::Destroy(Object("Heartbeat")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reload();
    Source("Heartbeat").SetEnabled(true);
    e.Frames(2);
    const int sounding = Audio().channelsPlaying();
    EXPECT_EQ(sounding, 2) << "the heartbeat and the footsteps";
    // Taken before the source is switched off, since the lookup might not find an object that is
    // being destroyed. It is last read before the next frames run, while the component can still
    // be asked whether it is destroyed.
    AudioSource* source = &Source(c.source);
    c.off();
    EXPECT_EQ(Last().event, Event::Stop);
    EXPECT_EQ(Last().source, c.source);
    // No frame runs between switching off and this check, so the channel has to be freed within
    // the call itself.
    EXPECT_EQ(Audio().channelsPlaying(), sounding - 1);
    if (!source->destroyed()) {
      EXPECT_FALSE(source->isPlaying());
    }
    e.Frames(2);
  }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveTheOwnClipPlaying) {
  AudioSource& heart = Source("Heartbeat");
  heart.SetEnabled(true);
  // Taken after the heartbeat has started, so it already counts the loop and the difference below
  // comes from the two one-shots alone.
  const int before = Audio().channelsPlaying();
  auto voices = Clip("audio/ghost_voices");
  heart.PlayOneShot(voices);
  heart.PlayOneShot(voices);
  // The looping clip plus two copies of the same one-shot: playing a clip again neither restarts
  // nor replaces the earlier copy.
  EXPECT_EQ(heart.soundsPlaying(), 3);
  EXPECT_TRUE(heart.isPlaying());
  EXPECT_EQ(Audio().channelsPlaying(), before + 2) << "three sounds at once in the mixer";
  const auto& record = Audio().record();
  ASSERT_GE(record.size(), 2u);
  // Walks the last two entries, which are the one-shots; the footsteps and the heartbeat come
  // before them.
  for (size_t i = record.size() - 2; i < record.size(); ++i) {
    EXPECT_EQ(record[i].event, Event::OneShot);
    EXPECT_EQ(record[i].clip, "audio/ghost_voices");
    EXPECT_FLOAT_EQ(record[i].volume, 0.6f) << "at the source's volume";
  }

  // The extra 0.1 seconds takes the clock past the end of both one-shots, which began together.
  e.Advance(voices->length() + 0.1);
  EXPECT_EQ(heart.soundsPlaying(), 1) << "the one-shots have ended, the loop goes on";

  heart.PlayOneShot(voices);
  heart.Stop();
  EXPECT_EQ(heart.soundsPlaying(), 0) << "Stop ends one-shots too";
}

TEST_F(AudioSourceTest, ClipMadeInCodePlaysOutWithNoOtherOwner) {
  const int before = Audio().channelsPlaying();
  // The only shared pointer the test holds is a temporary that dies with this statement, so
  // playback has to keep the samples alive. At 44100 samples the clip lasts two seconds, long
  // enough to be still sounding after the frames below.
  Source("Sound").PlayOneShot(engine::AudioClip::FromSamples(std::vector<std::int16_t>(22050 * 2, 1000), 22050));
  EXPECT_EQ(Audio().channelsPlaying(), before + 1);
  e.Frames(2);
  EXPECT_EQ(Audio().channelsPlaying(), before + 1);
}

TEST_F(AudioSourceTest, OwnClipEndsWithItsLength) {
  AudioSource& sound = Source("Sound");
  sound.clip = Clip("audio/pick");
  sound.Play();
  EXPECT_TRUE(sound.isPlaying());
  // Goes just past the clip's length, so the source must notice the end without being told to
  // stop.
  e.Advance(sound.clip->length() + 0.05);
  EXPECT_FALSE(sound.isPlaying());
  EXPECT_EQ(Audio().record().back().event, Event::Play) << "a clip that ends is not a stop";
}

TEST_F(AudioSourceTest, SceneCallsPlayClipsAndSwitchSources) {
  engine::LogCapture log;
  // Runs the calls stored in the scene one after another, with no frame in between, so their
  // results can be checked at once.
  Object("Sound").GetComponent<EventCaller>()->calls.Invoke();
  const auto& record = Audio().record();
  // The footsteps from loading the scene, then the one-shot and the heartbeat. The volume change
  // and the refused play leave no entry.
  ASSERT_EQ(record.size(), 3u);
  EXPECT_EQ(record[1].event, Event::OneShot);
  EXPECT_EQ(record[1].clip, "audio/pick");
  EXPECT_EQ(record[1].source, "Sound");
  EXPECT_FLOAT_EQ(record[1].volume, 0.5f);
  EXPECT_EQ(record[2].event, Event::Play);
  EXPECT_EQ(record[2].source, "Heartbeat");
  EXPECT_FLOAT_EQ(Source("House/Player/Body").volume, 0.f);
  EXPECT_TRUE(Source("House/Player/Body").isPlaying()) << "volume 0 is silent, not stopped";
  // The last call plays a disabled source: a warning, and nothing played.
  ASSERT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
  EXPECT_NE(log.Texts(engine::LogLevel::Warning)[0].find("'Quiet' is switched off"), std::string::npos);
  e.Frames(3);
}

TEST_F(AudioSourceTest, OneShotWithoutAClipIsAnErrorLine) {
  engine::LogCapture log;
  Source("Sound").PlayOneShot(nullptr);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  // Still just the footsteps: a null clip is refused before anything is recorded.
  EXPECT_EQ(Audio().record().size(), 1u);
}

// A clip is decoded the first time it plays; one whose file has gone or
// broken since it loaded is one error line and not heard, and the source
// still plays it out on the sound clock.
TEST_F(AudioSourceTest, ClipThatCannotBeDecodedWhenPlayedIsOneErrorLine) {
  // Each action damages the file after the clip has been made from it. Cutting it to 8 bytes
  // leaves not even a whole RIFF header, let alone samples.
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> spoil;
  } cases[] = {
      {"its file removed", [](const std::filesystem::path& f) { std::filesystem::remove(f); }},
      {"its samples cut off", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 8); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy in a temporary folder is spoilt, so the generated clip that other tests load stays
    // intact.
    const testsupport::TempDir folder;
    const std::filesystem::path file = folder.path() / "spoilt.wav";
    std::filesystem::copy_file(HUSHABY_GENERATED_DIR "/resources/audio/pick.wav", file);
    // This must come before the file is spoilt: the clip's length is already known by then, and
    // the check on the sound clock below relies on it.
    auto clip = engine::AudioClip::FromFile(file, false);
    c.spoil(file);
    engine::LogCapture log;
    const int before = Audio().channelsPlaying();
    AudioSource& sound = Source("Sound");
    sound.PlayOneShot(clip);
    sound.PlayOneShot(clip);
    // The second play meets the same broken clip and must not log again.
    ASSERT_EQ(log.lines().size(), 1u) << "once, however often it is played";
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("cannot be decoded"), std::string::npos) << log.lines()[0].text;
    EXPECT_EQ(Audio().channelsPlaying(), before) << "nothing in the mixer";
    // The source counts both plays although the mixer has neither, because it goes by the clip's
    // length. Game code waiting for a sound to end therefore still sees it end.
    EXPECT_EQ(sound.soundsPlaying(), 2);
    e.Advance(clip->length() + 0.05);
    // Back at zero, which also leaves the source clear for the next case, as the scene is not
    // reloaded between them.
    EXPECT_EQ(sound.soundsPlaying(), 0);
  }
}

}  // namespace
