#pragma once
// A picture: what an image shows and what code swaps at run time. Packaged
// as .png or .jpg under the resource roots ("ui/sound_on"); the pixels stay
// in memory as 8-bit RGBA rows, top row first, until the renderer uploads
// them.
#include <cstdint>
#include <vector>

#include "engine/core/Resources.h"

namespace engine {

class Picture : public Resource {
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;

 public:
  // `pixels` holds width * height * 4 bytes; a shorter buffer is padded with
  // transparent black.
  Picture(int width, int height, std::vector<std::uint8_t> pixels);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
};

// The resource cache reads .png and .jpg files as pictures once this has run (RegisterEngineTypes
// runs it).
void RegisterPictureResources();

}  // namespace engine
