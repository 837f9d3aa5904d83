#include "engine/ui/Picture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

const ResourceCache::Loader loadPicture = [](const std::filesystem::path& file,
                                             const nlohmann::json*) -> std::shared_ptr<Resource> {
  int w = 0;
  int h = 0;
  int channels = 0;
  stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!data) throw std::runtime_error(file.string() + ": not a picture (" + stbi_failure_reason() + ")");
  std::vector<std::uint8_t> pixels(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return std::make_shared<Picture>(w, h, std::move(pixels));
};

}  // namespace

Picture::Picture(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(std::move(pixels)) {
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

void RegisterPictureResources() {
  ResourceCache::RegisterExtension(".png", loadPicture);
  ResourceCache::RegisterExtension(".jpg", loadPicture);
}

}  // namespace engine
