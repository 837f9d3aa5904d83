#pragma once
// A TrueType font packaged as .ttf under the resource roots; labels name it
// by path. The renderer builds glyph atlases from the file's bytes. A file
// that is not a font is refused when loaded (checked without reading its
// glyph outlines); its bytes are read when a renderer first asks for them,
// so a run that draws no text (headless) keeps none of the font in memory.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"

namespace engine {

class Font : public Resource {
  std::filesystem::path source_;             // the .ttf file read again when asked; empty for bytes given
  mutable std::vector<std::uint8_t> bytes_;  // the font's bytes, empty until asked for when read from a file
  mutable std::string failure_;              // why the file could not be read again, once it could not

  Font() = default;  // FromFile's: no bytes until asked for

 public:
  // Keeps `bytes`; throws std::runtime_error when they hold no font.
  explicit Font(std::vector<std::uint8_t> bytes);
  // The font of `file`, checked now and read again when first asked for;
  // throws std::runtime_error naming the file when it holds no font.
  static std::shared_ptr<Font> FromFile(const std::filesystem::path& file);

  // Throws std::runtime_error naming the file when, read again, it no longer
  // holds a font (changed or removed since it was loaded), then and on every
  // later call.
  const std::vector<std::uint8_t>& bytes() const;
};

// The resource cache reads .ttf files as fonts once this has run (RegisterEngineTypes
// runs it).
void RegisterFontResources();

}  // namespace engine
