#pragma once
// A frame's pixels as read back from the window: 8-bit RGBA, top row first,
// opaque.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // (0, 0) is the top left; outside the picture: transparent black.
  Color32 At(int x, int y) const;
  // Logs and returns false when the file cannot be written.
  bool WritePng(const std::filesystem::path& file) const;
};

}  // namespace engine
