// The mixer's channels, mixed by hand (no device, no sound thread): what a
// buffer holds and whether a channel still plays, as a sound starts, ends,
// loops, pauses, halts and shares the buffer with another.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/platform/Mixer.h"

namespace {

using engine::Mixer;

// `frames` stereo frames of one sample value.
std::shared_ptr<const Mixer::Sound> Constant(std::int16_t value, std::size_t frames) {
  return std::make_shared<const Mixer::Sound>(frames * 2, value);
}

// Left samples of the next `frames` frames.
std::vector<int> MixFrames(Mixer& mixer, std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2, 12345);  // not silence: Mix must write every sample
  mixer.Mix(out.data(), out.size());
  std::vector<int> left;
  for (std::size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  return left;
}

TEST(Mixer, ChannelsPlayTheirSoundsIntoTheBuffer) {
  struct Case {
    const char* what;
    std::function<void(Mixer&)> start;  // on a mixer of two channels
    std::vector<int> frames;            // the next six frames mixed
    int playing;                        // channels playing after them
    int paused;
  } cases[] = {
      {"a sound plays once, then silence", [](Mixer& m) { m.Play(0, Constant(1000, 4), 1.f, false, false); },
       {1000, 1000, 1000, 1000, 0, 0}, 0, 0},
      {"a looping sound starts again", [](Mixer& m) { m.Play(1, Constant(1000, 4), 1.f, true, false); },
       {1000, 1000, 1000, 1000, 1000, 1000}, 1, 0},
      {"at half volume", [](Mixer& m) { m.Play(0, Constant(1000, 8), 0.5f, false, false); },
       {500, 500, 500, 500, 500, 500}, 1, 0},
      {"at volume 0 silent, yet it moves on and ends",
       [](Mixer& m) { m.Play(0, Constant(1000, 4), 0.f, false, false); }, {0, 0, 0, 0, 0, 0}, 0, 0},
      {"paused: silent and held where it was", [](Mixer& m) { m.Play(0, Constant(1000, 4), 1.f, false, true); },
       {0, 0, 0, 0, 0, 0}, 1, 1},
      {"halted: silent and free", [](Mixer& m) {
         m.Play(0, Constant(1000, 8), 1.f, true, false);
         m.Halt(0);
       },
       {0, 0, 0, 0, 0, 0}, 0, 0},
      {"two channels add up, clipped at full scale", [](Mixer& m) {
         m.Play(0, Constant(20000, 6), 1.f, false, false);
         m.Play(1, Constant(20000, 2), 1.f, false, false);
       },
       {32767, 32767, 20000, 20000, 20000, 20000}, 0, 0},
      {"playing again starts from the beginning", [](Mixer& m) {
         m.Play(0, Constant(1000, 3), 1.f, false, false);
         std::vector<std::int16_t> two(4);
         m.Mix(two.data(), two.size());
         m.Play(0, Constant(2000, 3), 1.f, false, false);
       },
       {2000, 2000, 2000, 0, 0, 0}, 0, 0},
      {"an empty sound never plays", [](Mixer& m) { m.Play(0, Constant(1000, 0), 1.f, true, false); },
       {0, 0, 0, 0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer mixer(2);
    c.start(mixer);
    EXPECT_EQ(MixFrames(mixer, 6), c.frames);
    EXPECT_EQ(mixer.playing(), c.playing);
    EXPECT_EQ(mixer.paused(), c.paused);
  }
}

TEST(Mixer, PausedSoundResumesWhereItStoodAndVolumeReachesItWhilePlaying) {
  Mixer mixer(1);
  auto ramp = std::make_shared<Mixer::Sound>();
  for (std::int16_t v = 1; v <= 6; ++v) ramp->insert(ramp->end(), {static_cast<std::int16_t>(v * 100), 0});
  mixer.Play(0, ramp, 1.f, false, false);
  EXPECT_EQ(MixFrames(mixer, 2), (std::vector<int>{100, 200}));
  mixer.Pause(-1, true);
  EXPECT_EQ(MixFrames(mixer, 2), (std::vector<int>{0, 0}));
  EXPECT_TRUE(mixer.Playing(0));
  mixer.Pause(-1, false);
  mixer.SetVolume(0, 0.5f);
  EXPECT_EQ(MixFrames(mixer, 3), (std::vector<int>{150, 200, 250}));
  EXPECT_EQ(MixFrames(mixer, 2), (std::vector<int>{300, 0}));
  EXPECT_FALSE(mixer.Playing(0));
}

TEST(Mixer, FreeChannelIsTheFirstNotPlaying) {
  Mixer mixer(3);
  EXPECT_EQ(mixer.FreeChannel(), 0);
  mixer.Play(0, Constant(1000, 100), 1.f, false, true);  // paused still holds its channel
  mixer.Play(1, Constant(1000, 2), 1.f, false, false);
  EXPECT_EQ(mixer.FreeChannel(), 2);
  mixer.Play(2, Constant(1000, 100), 1.f, true, false);
  EXPECT_EQ(mixer.FreeChannel(), -1) << "all three sounding";
  MixFrames(mixer, 2);
  EXPECT_EQ(mixer.FreeChannel(), 1) << "its sound is over";
}

}  // namespace
