#pragma once
// A sound: a WAV or OGG file under a resource root, loaded by path without
// extension ("audio/door_open"). The file is kept as it is and decoded for
// the mixer the first time it plays; its length is known from loading on, so
// sources can tell when it ends even without a sound device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"

struct Mix_Chunk;

namespace engine {

class AudioClip : public Resource {
  std::vector<std::uint8_t> file_;
  double length_ = 0.0;
  Mix_Chunk* chunk_ = nullptr;  // decoded for the open device; freed by AudioSystem
  bool undecodable_ = false;

  friend class AudioSystem;

 public:
  // Throws std::runtime_error when `file` holds no sound SDL can read.
  AudioClip(std::vector<std::uint8_t> file, bool ogg);
  ~AudioClip() override;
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
