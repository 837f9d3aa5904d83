// The sound device itself: what the mixer really wrote (SDL's disk driver),
// and a machine with no sound device at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestTypes.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioSource;
using engine::AudioSystem;
using testsupport::PeakOf;
using testsupport::ScopedEnv;
using testsupport::WaitForOutput;

// Both tests build their engine from these options, which let LoadNow find the fixture scenes by
// bare name.
engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.sceneSearchPath = {HUSHABY_TEST_DIR "/audio/fixtures"};
  return o;
}

// A quarter second of a square wave at 80% of full scale.
std::shared_ptr<engine::AudioClip> LoudClip() {
  // 22050 / 4 gives 5512 samples. The sign flips every 25 samples, so one period is 50 samples, or
  // 441 Hz at this rate.
  std::vector<std::int16_t> samples(22050 / 4);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 25) % 2 ? 26000 : -26000;
  return engine::AudioClip::FromSamples(samples, 22050);
}

// A quarter second of a sine at 80% of full scale, Ogg Vorbis (made by
// fixtures/make_tone.sh).
std::shared_ptr<engine::AudioClip> LoudOggClip() {
  return engine::AudioClip::FromFile(HUSHABY_TEST_DIR "/audio/fixtures/tone.ogg", true);
}

// Each case mixes one clip through a fresh engine into a raw file, then judges what was heard by
// the loudest sample in that file.
TEST(AudioDevice, MixedSamplesFollowTheSourceVolume) {
  struct Case {
    const char* what;
    std::shared_ptr<engine::AudioClip> (*clip)();
    float volume;
    bool heard;
  } cases[] = {
      {"WAV at full volume", LoudClip, 1.f, true},
      {"WAV at volume 0", LoudClip, 0.f, false},
      {"Ogg Vorbis at full volume", LoudOggClip, 1.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testsupport::TempDir folder;  // of its own: other runs of this test may be mixing too
    const fs::path raw = folder.path() / "mix.raw";
    fs::remove(raw);
    // Both variables have to be in place before the engine is built, because SDL reads them when
    // the audio device is opened.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", raw.string());
    {
      // The engine lives in an inner block so that it is gone, and no longer writing, before the
      // raw file is measured.
      engine::Engine e(Options());
      AudioSystem& audio = *e.Get<AudioSystem>();
      ASSERT_TRUE(audio.deviceOpen());
      ASSERT_EQ(e.scenes().LoadNow("Speaker"), "");
      AudioSource& speaker = *e.scenes().active().Find("Speaker")->GetComponent<AudioSource>();
      // The volume is set before the play call, and the record checked below must carry that same
      // value.
      speaker.volume = c.volume;
      auto clip = c.clip();
      speaker.PlayOneShot(clip);
      ASSERT_EQ(audio.record().size(), 1u) << "played, even when silent";
      EXPECT_FLOAT_EQ(audio.record()[0].volume, c.volume);
      // The clip and a few mixer buffers.
      WaitForOutput(raw, static_cast<std::uintmax_t>((clip->length() + 0.1) * testsupport::kMixBytesPerSecond));
    }
    const int peak = PeakOf(raw);
    if (c.heard) {
      // The square wave peaks at 26000, so 20000 leaves room for resampling and for Vorbis being
      // lossy. Silence gets no such margin: a single non-zero sample fails the case.
      EXPECT_GT(peak, 20000);
    } else {
      EXPECT_EQ(peak, 0);
    }
    fs::remove(raw);
  }
}

TEST(AudioDevice, WithoutADeviceTheGamePlaysSilently) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  // The capture comes before the engine here, since the warning under test is logged while the
  // engine is being built.
  engine::LogCapture log;
  engine::Engine e(Options());
  AudioSystem& audio = *e.Get<AudioSystem>();
  EXPECT_FALSE(audio.deviceOpen());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
  EXPECT_NE(log.lines()[0].text.find("No sound device"), std::string::npos);

  audio_test::RegisterAudioTestTypes();
  ASSERT_EQ(e.scenes().LoadNow("Sources"), "");
  AudioSource& heart = *e.scenes().active().Find("Heartbeat")->GetComponent<AudioSource>();
  heart.SetEnabled(true);
  heart.PlayOneShot(LoudClip());
  EXPECT_TRUE(heart.isPlaying());
  // The heartbeat's own clip and the one-shot. Sources keep count of their sounds even though no
  // mixer is there to play them.
  EXPECT_EQ(heart.soundsPlaying(), 2);
  // One second outlasts the quarter-second one-shot, so only the looping clip is left for the
  // disable to stop, which adds a single stop to the record.
  e.Advance(1.0);
  heart.SetEnabled(false);
  EXPECT_FALSE(heart.isPlaying());
  EXPECT_EQ(audio.record().size(), 4u) << "footsteps, heartbeat, the one-shot and the stop";
  EXPECT_EQ(audio.channelsPlaying(), 0);
  EXPECT_EQ(log.lines().size(), 1u) << "one warning, nothing more";
}

}  // namespace
