/*
 * Reads single pixels from a captured frame and saves it as a PNG.
 */
#include "engine/render/gl/Screenshot.h"

#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace engine {

Color32 Screenshot::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Four bytes a pixel, row by row: at width 4, (1, 2) starts at byte 36.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool Screenshot::WritePng(const std::filesystem::path& file) const {
  // stb keeps this flag globally; the rows are already top first.
  stbi_flip_vertically_on_write(0);
  if (width <= 0 || height <= 0 ||
      !stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Error(fmt::format("The screenshot could not be written to {}", file.string()));
    return false;
  }
  return true;
}

}  // namespace engine
