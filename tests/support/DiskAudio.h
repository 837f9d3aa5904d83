#pragma once
// What the mixer really wrote: SDL's disk driver (SDL_AUDIODRIVER=disk)
// writes the mixed 16-bit stereo samples to SDL_DISKAUDIOFILE at the pace of
// real time, at 22.05 kHz for a headless engine.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <thread>

namespace testsupport {

// Bytes of a headless engine's mixed output per second of sound.
constexpr std::uintmax_t kMixBytesPerSecond = 22050 * 2 * 2;

// Sets an environment variable for one scope (SDL reads its drivers there).
class ScopedEnv {
  std::string name_;
  std::optional<std::string> old_;

 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
};

// The loudest sample written between byte offsets `from` and `to`.
inline int PeakOf(const std::filesystem::path& raw, std::uintmax_t from = 0,
                  std::uintmax_t to = std::numeric_limits<std::uintmax_t>::max()) {
  std::ifstream in(raw, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from & ~std::uintmax_t{1}));
  int peak = 0;
  std::int16_t s;
  for (std::uintmax_t at = from; at < to && in.read(reinterpret_cast<char*>(&s), sizeof s); at += sizeof s)
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// The bytes written so far (0 before the first).
inline std::uintmax_t WrittenTo(const std::filesystem::path& raw) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(raw, ec);
  return ec ? 0 : size;
}

// Waits (not asserting on time) until the driver has written `bytes` more.
inline void WaitForOutput(const std::filesystem::path& raw, std::uintmax_t bytes) {
  const std::uintmax_t start = WrittenTo(raw);
  for (int i = 0; i < 1000 && WrittenTo(raw) < start + bytes; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace testsupport
