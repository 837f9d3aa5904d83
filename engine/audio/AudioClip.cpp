#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <stdexcept>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

double WavLength(const std::vector<std::uint8_t>& file) {
  SDL_AudioSpec wav;
  Uint8* samples = nullptr;
  Uint32 bytes = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  if (!SDL_LoadWAV_RW(rw, 1, &wav, &samples, &bytes))
    throw std::runtime_error(std::string("not a WAV file SDL can read: ") + SDL_GetError());
  SDL_FreeWAV(samples);
  const double frameBytes = wav.channels * (SDL_AUDIO_BITSIZE(wav.format) / 8.0);
  return frameBytes > 0 && wav.freq > 0 ? bytes / frameBytes / wav.freq : 0.0;
}

double OggLength(const std::vector<std::uint8_t>& file) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(file.data(), static_cast<int>(file.size()), &error, nullptr);
  if (!v) throw std::runtime_error("not an Ogg Vorbis file (stb_vorbis error " + std::to_string(error) + ")");
  const double seconds = stb_vorbis_stream_length_in_seconds(v);
  stb_vorbis_close(v);
  return seconds;
}

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

AudioClip::AudioClip(std::vector<std::uint8_t> file, bool isOgg) : file_(std::move(file)) {
  length_ = isOgg ? OggLength(file_) : WavLength(file_);
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file, bool ogg) {
  auto clip = std::make_shared<AudioClip>(ResourceCache::ReadBytes(file), ogg);
  clip->file_ = {};
  clip->file_.shrink_to_fit();
  clip->source_ = file;
  return clip;
}

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::vector<std::int16_t>& samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> wavFile;
  wavFile.reserve(44 + dataBytes);
  auto tag = [&](const char* t) { wavFile.insert(wavFile.end(), t, t + 4); };
  tag("RIFF");
  Put(wavFile, 36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  Put(wavFile, 16, 4);
  Put(wavFile, 1, 2);  // PCM
  Put(wavFile, 1, 2);  // mono
  Put(wavFile, static_cast<std::uint32_t>(sampleRate), 4);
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
