/*
 * Loads pictures in two steps: the header is read when the file loads, and the pixels are decoded
 * on the first call to pixels(). The size taken from the header is what the later decode is
 * checked against.
 */
#include "engine/ui/Picture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

const ResourceCache::Loader loadPicture = [](const std::filesystem::path& file,
                                             const nlohmann::json*) -> std::shared_ptr<Resource> {
  std::vector<std::uint8_t> bytes = ResourceCache::ReadBytes(file);
  try {
    return Picture::FromEncoded(std::move(bytes));
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(file.string() + ": not a picture (" + e.what() + ")");
  }
};

// Widened before multiplying: 30000 x 30000 x 4 is 3.6 billion, past what a 32-bit int holds.
size_t RgbaBytes(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }

}  // namespace

Picture::Picture(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(std::move(pixels)) {
  // A longer buffer is cut as well, so the pixels match the stored size; negative sides have
  // become 0 by now.
  pixels_.resize(RgbaBytes(width_, height_), 0);
}

std::shared_ptr<Picture> Picture::FromEncoded(std::vector<std::uint8_t> bytes) {
  int w = 0, h = 0, channels = 0;
  // stb_image takes the length as an int, so a larger buffer is refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX) ||
      !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels))
    throw std::runtime_error(bytes.empty() ? "no bytes" : stbi_failure_reason());
  if (w <= 0 || h <= 0) throw std::runtime_error("it has no pixels");
  auto picture = std::make_shared<Picture>(0, 0, std::vector<std::uint8_t>());
  picture->width_ = w;
  picture->height_ = h;
  picture->encoded_ = std::move(bytes);
  return picture;
}

const std::vector<std::uint8_t>& Picture::pixels() const {
  if (encoded_.empty()) return pixels_;
  // Runs the decode once even when several threads ask together; the others wait for it to finish.
  std::call_once(decode_, [this] {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(encoded_.data(), static_cast<int>(encoded_.size()), &w, &h, &channels, 4);
    // Callers may already have used the header's size, so pixels of another size are refused.
    if (data && w == width_ && h == height_) {
      pixels_.assign(data, data + RgbaBytes(w, h));
    } else {
      Log::Error(fmt::format("Picture '{}' cannot be decoded ({}); it is drawn transparent",
                             path().empty() ? "(embedded)" : path(), data ? "its size changed" : stbi_failure_reason()));
      pixels_.assign(RgbaBytes(width_, height_), 0);
    }
    stbi_image_free(data);
  });
  return pixels_;
}

void RegisterPictureResources() {
  ResourceCache::RegisterExtension(".png", loadPicture);
  ResourceCache::RegisterExtension(".jpg", loadPicture);
}

}  // namespace engine
