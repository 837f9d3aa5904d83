/*
 * Makes sound clips from files or from raw samples, and registers the loaders for the two file
 * extensions. Both ways in pass through the one constructor, which measures the length from bytes
 * held in memory. FromFile then drops those bytes and keeps the path, while FromSamples keeps the
 * bytes and leaves the path empty. AudioSystem::Decode tells the two apart by whether source_ is
 * empty, so a clip has to hold one or the other.
 */
#include "engine/audio/AudioClip.h"

#include "engine/platform/SoundFile.h"

namespace engine {
namespace {

// Appends the low `bytes` bytes of value, lowest first as WAV wants them: 0x0102 in 2 bytes goes
// out as 02, 01.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

// length_ is measured from the member file_, as the parameter has been moved from by then; this
// needs file_ to stay declared before length_.
AudioClip::AudioClip(std::vector<std::uint8_t> file, bool ogg)
    : file_(std::move(file)), ogg_(ogg), length_(sound_file::Length(file_, ogg)) {}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file, bool ogg) {
  auto clip = std::make_shared<AudioClip>(ResourceCache::ReadBytes(file), ogg);
  clip->file_ = {};
  // Emptying a vector may leave its capacity allocated, so the memory is asked back separately.
  clip->file_.shrink_to_fit();
  clip->source_ = file;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::vector<std::int16_t>& samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> wavFile;
  wavFile.reserve(44 + dataBytes);
  auto tag = [&](const char* t) { wavFile.insert(wavFile.end(), t, t + 4); };
  tag("RIFF");
  // The size counts what follows this field: the 44-byte header less its first 8. 1000 samples
  // give 2000 data bytes and 2036 here.
  Put(wavFile, 36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  Put(wavFile, 16, 4);
  Put(wavFile, 1, 2);  // PCM
  Put(wavFile, 1, 2);  // mono
  Put(wavFile, static_cast<std::uint32_t>(sampleRate), 4);
  // Bytes per second, at 2 bytes a sample: 22050 Hz gives 44100.
  Put(wavFile, static_cast<std::uint32_t>(sampleRate) * 2, 4);
  Put(wavFile, 2, 2);
  Put(wavFile, 16, 2);
  tag("data");
  Put(wavFile, dataBytes, 4);
  for (std::int16_t s : samples) Put(wavFile, static_cast<std::uint16_t>(s), 2);
  return std::make_shared<AudioClip>(std::move(wavFile), false);
}

void RegisterAudioClipResources() {
  ResourceCache::RegisterExtension(
      ".wav", [](const std::filesystem::path& file, const nlohmann::json*) -> std::shared_ptr<Resource> {
        return AudioClip::FromFile(file, false);
      });
  ResourceCache::RegisterExtension(
      ".ogg", [](const std::filesystem::path& file, const nlohmann::json*) -> std::shared_ptr<Resource> {
        return AudioClip::FromFile(file, true);
      });
}

}  // namespace engine
