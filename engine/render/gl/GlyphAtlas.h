#pragma once
// One font at one pixel size, baked with stb_truetype into a coverage
// bitmap (one byte per texel): Latin-1, general punctuation (dashes,
// quotes, ellipsis), the euro sign and arrows. Sizes are em sizes, as font
// sizes are everywhere: a 24-pixel font has a 24-pixel em. What the font
// lacks is drawn as '?'.
//
// An atlas can hold only the characters a text asks for (and '?'): the
// first text at a size bakes no more than it shows, and a later text that
// needs more makes the whole set's atlas.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <stb/stb_truetype.h>

namespace engine {
class Font;
}

namespace engine::gl {

class GlyphAtlas {
 public:
  // Offsets from the pen on the baseline, in pixels (y down), and where the
  // glyph lies in the bitmap (0..1).
  struct Glyph {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    float advance;
  };

  // Throws std::runtime_error when the glyphs do not fit the largest bitmap.
  // `only`: the characters to bake (of the set above); empty, the whole set.
  GlyphAtlas(std::shared_ptr<const Font> font, int pixelSize, std::u32string_view only = {});

  int pixelSize() const { return pixelSize_; }
  // Pixels above the baseline (positive) and below it (negative).
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineHeight() const { return lineHeight_; }
  const Glyph& Find(char32_t c) const;
  // Whether Find(c) gives what the whole set's atlas would: c is baked, or
  // that atlas would draw it as '?' too.
  bool Has(char32_t c) const;
  bool whole() const { return whole_; }
  float Kerning(char32_t left, char32_t right) const;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  std::shared_ptr<const Font> font_;
  stbtt_fontinfo info_{};
  int pixelSize_;
  float scale_ = 1.f;
  float ascent_ = 0.f;
  float descent_ = 0.f;
  float lineHeight_ = 0.f;
  bool kerning_ = false;
  bool whole_ = true;  // holds the whole set
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  Glyph missing_{};
};

}  // namespace engine::gl
