#pragma once
// The mixer behind the sound device: a fixed set of channels, numbered from
// 0, each playing one decoded sound from its start at its own volume, paused
// or not, once or looping. A channel plays until its sound is over (paused
// or silent, it still plays) or it is halted. Mix adds what the channels
// play to a buffer and moves them on; AudioDevice calls it from SDL's sound
// thread, everything else under the device's lock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Mixer {
 public:
  // Interleaved 16-bit stereo frames at the device's rate.
  using Sound = std::vector<std::int16_t>;

 private:
  struct Channel {
    std::shared_ptr<const Sound> sound;  // null when free
    std::size_t at = 0;                  // the next sample to mix
    int volume = 0;                      // 0 .. SDL_MIX_MAXVOLUME
    bool loop = false;
    bool paused = false;
  };

  std::vector<Channel> channels_;

  static bool Sounding(const Channel& channel);

 public:
  explicit Mixer(int channels);

  int channels() const { return static_cast<int>(channels_.size()); }
  // Starts `sound` on `channel` from its beginning, in place of what it
  // played. Volume is 0..1.
  void Play(int channel, std::shared_ptr<const Sound> sound, float volume, bool loop, bool paused);
  // -1: every channel.
  void Halt(int channel);
  void Pause(int channel, bool paused);
  void SetVolume(int channel, float volume);
  bool Playing(int channel) const;
  // Channels playing (paused ones too), and those of them paused.
  int playing() const;
  int paused() const;
  // The first channel not playing, or -1.
  int FreeChannel() const;
  // Fills `out` (`samples` of 16-bit stereo, frames times two) with the
  // channels' next samples, silence where none plays.
  void Mix(std::int16_t* out, std::size_t samples);
};

}  // namespace engine
