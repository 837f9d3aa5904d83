#pragma once
// Sound files as the mixer takes them: WAV (SDL's reader) and Ogg Vorbis
// (stb_vorbis), read for their length or decoded to the mixer's 16-bit
// stereo at the device's rate (SDL's converter does the rest).
#include <cstdint>
#include <vector>

namespace engine::sound_file {

// Seconds of sound in `file`; throws std::runtime_error when it holds no
// sound we can read.
double Length(const std::vector<std::uint8_t>& file, bool ogg);
// `file`'s sound as interleaved 16-bit stereo frames at `frequency`; throws
// std::runtime_error when it holds no sound we can read.
std::vector<std::int16_t> Decode(const std::vector<std::uint8_t>& file, bool ogg, int frequency);

}  // namespace engine::sound_file
