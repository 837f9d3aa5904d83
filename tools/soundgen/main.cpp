// soundgen: writes the game's sound clips as WAV files (mono, 16-bit,
// 22050 Hz), one per name asked for:
//
//   soundgen OUT_DIR door_open door_close ...
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/soundgen/Recipes.h"

namespace {

// Writes the lowest byte first on any machine, as WAV requires: 22050 in four bytes is 22 56 00 00
// in hex.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

bool WriteWav(const std::filesystem::path& file, const soundgen::Buffer& samples) {
  std::ofstream out(file, std::ios::binary);
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The size counts what follows this field: 36 more header bytes and the samples.
  Put(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, soundgen::kRate, 4);
  Put(out, soundgen::kRate * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  out.write("data", 4);
  Put(out, dataBytes, 4);
  for (float s : samples) {
    // Clamps before scaling, so a sample of 1.5 is stored as 32767 instead of wrapping round to a
    // negative value.
    const long v = std::lround(std::fmax(-1.f, std::fmin(1.f, s)) * 32767.f);
    Put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
  }
  // A failed open also ends here as false, because the stream ignores writes once it has failed.
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: soundgen OUT_DIR NAME...\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // With `ec` a failure does not throw; it shows up when the files cannot be written.
  std::filesystem::create_directories(dir, ec);
  int failures = 0;
  for (int i = 2; i < argc; ++i) {
    const soundgen::Recipe* recipe = soundgen::FindRecipe(argv[i]);
    if (!recipe) {
      std::fprintf(stderr, "soundgen: no recipe for '%s'\n", argv[i]);
      // One bad name does not stop the others, but the exit code becomes 1.
      ++failures;
      continue;
    }
    const auto file = dir / (std::string(argv[i]) + ".wav");
    if (!WriteWav(file, recipe->make())) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
