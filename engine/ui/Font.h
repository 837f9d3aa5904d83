#pragma once
// A TrueType font packaged as .ttf under the resource roots; labels name it
// by path. Only the file's bytes are kept; the renderer builds glyph atlases
// from them. A file that is not a font is refused when loaded.
#include <cstdint>
#include <vector>

#include "engine/core/Resources.h"

namespace engine {

class Font : public Resource {
  std::vector<std::uint8_t> bytes_;

 public:
  // Throws std::runtime_error when `bytes` hold no font.
  explicit Font(std::vector<std::uint8_t> bytes);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
};

// The resource cache reads .ttf files as fonts once this has run (RegisterEngineTypes
// runs it).
void RegisterFontResources();

}  // namespace engine
