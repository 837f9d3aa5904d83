// The sound clips tools/soundgen writes at build time, as the game finds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace {

namespace fs = std::filesystem;

// The zeros double as the failure value: a file too short to hold a header comes back like this
// and fails the channel check.
struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
};

// The generator's own layout: one "fmt " and one "data" chunk.
Wav Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
  // Joins two bytes, low one first. The casts stop bytes of 0x80 and above from turning negative:
  // 0x22 then 0x56 gives 0x5622, which is 22050.
  auto u16 = [&](size_t at) {
    return static_cast<int>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
  };
  Wav w;
  // 44 bytes are the 12 of the RIFF header, 24 of the "fmt " chunk and 8 of the "data" chunk's own
  // header. Samples are taken to start right after, so a further chunk in between would be read as
  // sound.
  if (b.size() < 44) return w;
  w.channels = u16(22);
  w.rate = u16(24) | u16(26) << 16;
  w.bits = u16(34);
  // Two bytes per sample; a stray odd byte at the end is dropped by the division.
  w.samples.resize((b.size() - 44) / 2);
  std::memcpy(w.samples.data(), b.data() + 44, w.samples.size() * 2);
  return w;
}

TEST(GeneratedClips, EveryClipIsThereAudibleAndSmall) {
  struct Case {
    const char* name;
    bool loop;
  } cases[] = {
      {"door_open", false},   {"door_close", false},  {"cabin_open", false}, {"cabin_close", false},
      {"light_dim", false},   {"ghost_voices", false}, {"ghost_appear", false}, {"ghost_attack", false},
      {"baby_cry", true},     {"baby_happy", false},  {"background", true},  {"pick", false},
      {"button_click", false}, {"drop_1", false},     {"drop_2", false},     {"drop_3", false},
      {"heartbeat", true},    {"toy_music", true},    {"footsteps", true},
  };
  engine::Engine e;
  std::uintmax_t total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("audio/") + c.name;
    auto clip = e.resources().Load<engine::AudioClip>(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length(), 0.04);
    EXPECT_LT(clip->length(), 10.0);

    const fs::path file = *e.resources().Locate(path);
    total += fs::file_size(file);
    const Wav w = Read(file);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 22050);
    EXPECT_EQ(w.bits, 16);
    // Stops the test here if the clip is too short, because the seam check below reaches 200
    // samples in from both ends.
    ASSERT_GT(w.samples.size(), 400u);
    int peak = 0;
    // Widened to int first, so that -32768 has a positive counterpart.
    for (std::int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 32767 / 3) << "audible";
    EXPECT_LT(peak, 32767) << "not clipped";

    if (c.loop) {
      // The seam is no bigger a step than the sound takes around it: no click.
      auto step = [&](size_t i) { return std::abs(w.samples[(i + 1) % w.samples.size()] - w.samples[i]); };
      // The step from the last sample wraps round to the first, and that is the seam a looping
      // player crosses.
      int around = 0;
      for (size_t k = 1; k <= 200; ++k) around = std::max({around, step(k), step(w.samples.size() - 1 - k)});
      // With a largest nearby step of 100, the seam may jump by up to 264. The fixed 64 keeps
      // loops with nearly silent ends from failing over a tiny difference.
      EXPECT_LE(step(w.samples.size() - 1), 2 * around + 64);
    }
  }
  // The sum of the file sizes on disk, headers included, must stay below 2 MiB.
  EXPECT_LT(total, 2u * 1024 * 1024) << "the clips ship inside the game";
}

}  // namespace
