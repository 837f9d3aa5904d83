/*
 * Turns UTF-8 text into glyphs with pen positions in a rect. LayOutText decodes the text, cuts it
 * into lines held as index ranges, measures each line and then places its glyphs by the alignment.
 * Measuring and placing add up the same scaled advances and kerning, so a change to one needs the
 * same change in the other. The result points at the atlas's glyphs and must not outlive the
 * atlas.
 */
#include "engine/render/gl/TextLayout.h"

#include <algorithm>

namespace engine::gl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Line {
  size_t begin;
  size_t end;
  float width = 0.f;
};

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes: C0 80 decodes to 0, below 0x80, and so
    // becomes U+FFFD.
    char32_t least = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, c = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, c = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, c = b & 0x07, least = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    if (!ok || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(kReplacement);
      // A complete but forbidden sequence is skipped whole, a broken one only up to the byte that
      // broke it: E2 82 41 gives U+FFFD, then 'A'.
      i = ok ? j : std::max(j, i + 1);
      continue;
    }
    out.push_back(c);
    i = j;
  }
  return out;
}

std::vector<PlacedGlyph> LayOutText(const GlyphAtlas& atlas, float scale, std::string_view text, const Rect& rect,
                                    TextAlignment alignment) {
  std::u32string chars = DecodeUtf8(text);
  for (char32_t& c : chars)
    if (c == U'\t') c = U' ';
  std::erase(chars, U'\r');
  const size_t n = chars.size();
  auto advance = [&](size_t i, size_t lineBegin) {
    float a = atlas.Find(chars[i]).advance;
    if (i > lineBegin) a += atlas.Kerning(chars[i - 1], chars[i]);
    return a * scale;
  };
  const bool wraps = rect.width > 0.f;

  std::vector<Line> lines;
  size_t i = 0;
  while (true) {
    const size_t begin = i;
    size_t lastSpace = std::u32string::npos;
    float x = 0.f;
    size_t j = begin;
    // A space never overflows a line, and the first character always fits, so each pass moves on.
    // With 10-pixel glyphs and a width of 50, "abc def" stops at 'e' and breaks after "abc".
    for (; j < n && chars[j] != U'\n'; ++j) {
      const float a = advance(j, begin);
      if (chars[j] == U' ') {
        lastSpace = j;
      } else if (wraps && j > begin && x + a > rect.width + 0.01f) {
        break;
      }
      x += a;
    }
    if (j >= n || chars[j] == U'\n') {
      lines.push_back({begin, j});
      if (j >= n) break;
      i = j + 1;
    } else if (lastSpace != std::u32string::npos && lastSpace > begin) {
      lines.push_back({begin, lastSpace});
      i = lastSpace + 1;
    } else {
      lines.push_back({begin, j});  // one word wider than the rect
      i = j;
    }
  }

  for (Line& line : lines) {
    // Trailing spaces would push centred and right-aligned lines to the left.
    size_t end = line.end;
    while (end > line.begin && chars[end - 1] == U' ') --end;
    float w = 0.f;
    for (size_t k = line.begin; k < end; ++k) w += advance(k, line.begin);
    line.width = w;
  }

  // The values run row by row: 5 is row 1, column 2.
  const int row = static_cast<int>(alignment) / 3;  // top, middle, bottom
  const int column = static_cast<int>(alignment) % 3;  // left, centre, right
  const float lineHeight = atlas.lineHeight() * scale;
  // Even empty text has one line, so the subtraction cannot wrap; descent is negative, so taking
  // it away adds height.
  const float block = static_cast<float>(lines.size() - 1) * lineHeight + (atlas.ascent() - atlas.descent()) * scale;
  float top = rect.y;
  if (row == 1) top = rect.y + (rect.height - block) * 0.5f;
  if (row == 2) top = rect.y + rect.height - block;

  std::vector<PlacedGlyph> out;
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.width - line.width) * 0.5f;
    if (column == 2) x = rect.x + rect.width - line.width;
    const float baseline = top + atlas.ascent() * scale + static_cast<float>(l) * lineHeight;
    for (size_t k = line.begin; k < line.end; ++k) {
      x += k > line.begin ? atlas.Kerning(chars[k - 1], chars[k]) * scale : 0.f;
      const GlyphAtlas::Glyph& g = atlas.Find(chars[k]);
      if (chars[k] != U' ') out.push_back({&g, {x, baseline}});
      x += g.advance * scale;
    }
  }
  return out;
}

}  // namespace engine::gl
