#pragma once
// A picture: what an image shows and what code swaps at run time. Packaged
// as .png or .jpg under the resource roots ("ui/sound_on"). A packaged
// picture keeps its file's bytes and only its size is read at load; the
// pixels are decoded the first time something asks for them (a renderer
// uploading it), so a run that never draws (the null renderer) never pays
// for them. Pixels are 8-bit RGBA rows, top row first.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Resources.h"

namespace engine {

class Picture : public Resource {
  int width_;
  int height_;
  std::vector<std::uint8_t> encoded_;  // the PNG or JPEG bytes; empty for pixels given at once
  mutable std::vector<std::uint8_t> pixels_;
  mutable std::once_flag decode_;

 public:
  // `pixels` holds width * height * 4 bytes; a shorter buffer is padded with
  // transparent black.
  Picture(int width, int height, std::vector<std::uint8_t> pixels);
  // A PNG or JPEG file's bytes, kept as they are; reads only the size.
  // Throws std::runtime_error with the decoder's reason when they are no
  // picture it can read.
  static std::shared_ptr<Picture> FromEncoded(std::vector<std::uint8_t> bytes);

  int width() const { return width_; }
  int height() const { return height_; }
  // The encoded bytes a picture was made from (empty for one made from pixels).
  const std::vector<std::uint8_t>& encoded() const { return encoded_; }
  // Decodes them on the first call. Bytes that turn out broken past their
  // header log one line and give transparent black.
  const std::vector<std::uint8_t>& pixels() const;
  bool decoded() const { return encoded_.empty() || !pixels_.empty(); }
};

// The resource cache reads .png and .jpg files as pictures once this has run (RegisterEngineTypes
// runs it).
void RegisterPictureResources();

}  // namespace engine
