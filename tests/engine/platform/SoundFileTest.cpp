// Sound files as the mixer takes them: decoded to 16-bit stereo at the
// device's rate, whatever the file's own rate and channels, and a file that
// holds no sound refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/platform/SoundFile.h"

namespace {

namespace sound_file = engine::sound_file;

std::vector<std::uint8_t> Bytes(const std::string& file) { return engine::ResourceCache::ReadBytes(file); }

// Length and Decode check each other here: the decoded frame count has to match the reported
// seconds times the requested rate, so no clip's duration is written into the test.
TEST(SoundFile, DecodesMonoClipsToStereoAtTheDeviceRate) {
  struct Case {
    const char* what;
    std::string file;
    bool ogg;
    int frequency;
  } cases[] = {
      {"a game clip (WAV, mono, 22.05 kHz) at its own rate", HUSHABY_GENERATED_DIR "/resources/audio/pick.wav", false,
       22050},
      {"the same clip resampled for a 44.1 kHz device", HUSHABY_GENERATED_DIR "/resources/audio/pick.wav", false,
       44100},
      {"an Ogg Vorbis tone (mono, 22.05 kHz, 80% of full scale)", HUSHABY_TEST_DIR "/audio/fixtures/tone.ogg", true,
       22050},
      {"the Ogg tone resampled", HUSHABY_TEST_DIR "/audio/fixtures/tone.ogg", true, 44100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> file = Bytes(c.file);
    const double seconds = sound_file::Length(file, c.ogg);
    const std::vector<std::int16_t> samples = sound_file::Decode(file, c.ogg, c.frequency);
    // An assertion rather than an expectation, because the loop below reads samples[i + 1] and an
    // odd count would take it past the end. A failure also skips the remaining cases.
    ASSERT_EQ(samples.size() % 2, 0u) << "whole stereo frames";
    const double frames = static_cast<double>(samples.size() / 2);
    // The tolerance is 2 ms of sound, which is 44.1 frames at 22050 Hz and 88.2 at 44100 Hz.
    EXPECT_NEAR(frames, seconds * c.frequency, c.frequency * 0.002) << "the length the clip reports";
    int peak = 0;
    bool sameOnBothSides = true;
    for (std::size_t i = 0; i < samples.size(); i += 2) {
      // Widened to int, since the magnitude of -32768 does not fit in 16 bits.
      peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
      sameOnBothSides = sameOnBothSides && samples[i] == samples[i + 1];
    }
    EXPECT_TRUE(sameOnBothSides) << "a mono clip sounds the same in both ears";
    // About 31% of the 16-bit full scale; a tone at 80% peaks near 26200.
    EXPECT_GT(peak, 10000) << "not silence";
  }
}

TEST(SoundFile, FilesHoldingNoSoundAreRefused) {
  struct Case {
    const char* what;
    // The RIFF cases pass their length, 16, because the header contains zero bytes and a plain
    // literal would end at the first, after five characters.
    std::string bytes;
    bool ogg;
  } cases[] = {
      {"a WAV header over junk", std::string("RIFF\x04\0\0\0WAVEjunk", 16), false},
      {"an empty WAV", "", false},
      {"an Ogg page header over junk", "OggS\0\x02junk junk junk", true},
      {"a WAV read as Ogg", std::string("RIFF\x04\0\0\0WAVEfmt ", 16), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> file(c.bytes.begin(), c.bytes.end());
    // Each call is checked on its own, and an exception of an unrelated type fails the test too.
    EXPECT_THROW(sound_file::Length(file, c.ogg), std::runtime_error);
    EXPECT_THROW(sound_file::Decode(file, c.ogg, 22050), std::runtime_error);
  }
}

}  // namespace
