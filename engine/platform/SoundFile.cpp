/*
 * Turns the bytes of a WAV or Ogg Vorbis file into a length in seconds or into 16-bit stereo
 * samples. ReadWav and ReadOgg each fill a Pcm, the raw samples with their layout and an owner
 * that frees them, so Decode can pass either kind to SDL's converter. Length asks stb_vorbis for
 * an Ogg's duration without decoding it, but loads a WAV whole and divides. Input the libraries
 * refuse leaves through NotSound as a std::runtime_error.
 */
#include "engine/platform/SoundFile.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine::sound_file {
namespace {

// Samples as a file holds them, before conversion.
struct Pcm {
  SDL_AudioFormat format = AUDIO_S16SYS;
  int channels = 0;
  int frequency = 0;
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  // Holds the memory `bytes` points into, with the deleter that fits the library it came from.
  // Samples must be used or copied while the Pcm lives.
  std::unique_ptr<void, void (*)(void*)> owner{nullptr, std::free};
};

[[noreturn]] void NotSound(const std::string& what) { throw std::runtime_error(what); }

Pcm ReadWav(const std::vector<std::uint8_t>& file) {
  SDL_AudioSpec layout;  // the file's sample format, channels and rate
  Uint8* samples = nullptr;
  Uint32 bytes = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  // The 1 hands `rw` to SDL, which closes it on failure as well as on success.
  if (!SDL_LoadWAV_RW(rw, 1, &layout, &samples, &bytes))
    NotSound(std::string("not a WAV file SDL can read: ") + SDL_GetError());
  Pcm pcm;
  pcm.owner = {samples, [](void* p) { SDL_FreeWAV(static_cast<Uint8*>(p)); }};
  pcm.format = layout.format;
  pcm.channels = layout.channels;
  pcm.frequency = layout.freq;
  pcm.bytes = samples;
  pcm.size = bytes;
  return pcm;
}

stb_vorbis* OpenOgg(const std::vector<std::uint8_t>& file) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(file.data(), static_cast<int>(file.size()), &error, nullptr);
  if (!v) NotSound("not an Ogg Vorbis file (stb_vorbis error " + std::to_string(error) + ")");
  return v;
}

Pcm ReadOgg(const std::vector<std::uint8_t>& file) {
  int channels = 0;
  int frequency = 0;
  short* samples = nullptr;
  const int frames =
      stb_vorbis_decode_memory(file.data(), static_cast<int>(file.size()), &channels, &frequency, &samples);
  // A negative count is stb_vorbis's failure; 0 is a valid stream without samples.
  if (frames < 0) NotSound("not an Ogg Vorbis file stb_vorbis can decode");
  Pcm pcm;
  pcm.owner = {samples, std::free};
  pcm.channels = channels;
  pcm.frequency = frequency;
  pcm.bytes = reinterpret_cast<const std::uint8_t*>(samples);
  // A frame has one sample for each channel: 1000 stereo frames are 1000 * 2 * 2 = 4000 bytes.
  pcm.size = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) * sizeof(short);
  return pcm;
}

}  // namespace

double Length(const std::vector<std::uint8_t>& file, bool ogg) {
  if (ogg) {
    stb_vorbis* v = OpenOgg(file);
    const double seconds = stb_vorbis_stream_length_in_seconds(v);
    stb_vorbis_close(v);
    return seconds;
  }
  const Pcm wav = ReadWav(file);
  // 16-bit stereo takes 2 * (16 / 8) = 4 bytes a frame, so 176400 bytes at 44100 Hz last one
  // second. A layout without channels or rate gives 0 instead of a division by zero.
  const double frameBytes = wav.channels * (SDL_AUDIO_BITSIZE(wav.format) / 8.0);
  return frameBytes > 0 && wav.frequency > 0 ? static_cast<double>(wav.size) / frameBytes / wav.frequency : 0.0;
}

std::vector<std::int16_t> Decode(const std::vector<std::uint8_t>& file, bool ogg, int frequency) {
  const Pcm pcm = ogg ? ReadOgg(file) : ReadWav(file);
  // SDL's converter works in place in a buffer len_mult times the input;
  // left uninitialised, the part it never writes costs no memory.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, pcm.format, static_cast<Uint8>(pcm.channels), pcm.frequency, AUDIO_S16SYS, 2,
                        frequency) < 0)
    NotSound(std::string("a sound SDL cannot convert: ") + SDL_GetError());
  cvt.len = static_cast<int>(pcm.size);
  const std::unique_ptr<Uint8[]> buffer(new Uint8[pcm.size * static_cast<std::size_t>(cvt.len_mult)]);
  // The converter overwrites its input, so it works on a copy that has room for the result to
  // grow.
  std::memcpy(buffer.get(), pcm.bytes, pcm.size);
  cvt.buf = buffer.get();
  if (SDL_ConvertAudio(&cvt) != 0) NotSound(std::string("a sound SDL cannot convert: ") + SDL_GetError());
  const auto* samples = reinterpret_cast<const std::int16_t*>(buffer.get());
  // len_cvt is in bytes and a stereo frame takes 4. The division drops an incomplete last frame:
  // 4002 bytes give 1000 frames.
  const std::size_t frames = static_cast<std::size_t>(cvt.len_cvt) / (2 * sizeof(std::int16_t));
  return {samples, samples + frames * 2};
}

}  // namespace engine::sound_file
