#pragma once
// A sound: a WAV or OGG file under a resource root, loaded by path without
// extension ("audio/door_open"). Loading reads the file for its length only,
// so sources can tell when it ends even without a sound device; the mixer
// reads and decodes it the first time it plays, so a clip that never plays
// (any clip of a run without a device) costs no memory.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"

namespace engine {

class AudioClip : public Resource {
  std::filesystem::path source_;      // the sound file; empty for a clip made in code
  std::vector<std::uint8_t> file_;    // a clip made in code: its WAV bytes
  bool ogg_ = false;                  // Ogg Vorbis, else WAV
  double length_ = 0.0;
  // Decoded for the open device (16-bit stereo at its rate); dropped by
  // AudioSystem when the device closes.
  std::shared_ptr<const std::vector<std::int16_t>> decoded_;
  bool undecodable_ = false;

  friend class AudioSystem;

 public:
  // Keeps `file`'s bytes; throws std::runtime_error when they hold no sound
  // SDL can read.
  AudioClip(std::vector<std::uint8_t> file, bool ogg);
  // A clip of the sound file `file`, read again when it first plays; throws
  // std::runtime_error when it cannot be read or holds no sound SDL can read.
  static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file, bool ogg);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // A clip made in code: 16-bit mono samples at `sampleRate`.
  static std::shared_ptr<AudioClip> FromSamples(const std::vector<std::int16_t>& samples, int sampleRate);

  double length() const { return length_; }
};

// The resource cache reads .wav and .ogg files as clips once this has run (RegisterEngineTypes
// runs it).
void RegisterAudioClipResources();

}  // namespace engine
