/*
 * Bakes a font's glyphs at one pixel size into a square one-byte-per-pixel bitmap and answers
 * lookups on it. The constructor picks the code points, estimates a side with SmallestSide and
 * doubles it until stb_truetype can pack them all, then records each glyph's quad, uv and advance.
 * Has tells whether a fuller atlas would serve a character better, while Find falls back to '?'.
 */
#include "engine/render/gl/GlyphAtlas.h"

#include <array>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/ui/Font.h"

namespace engine::gl {
namespace {

struct Range {
  char32_t first;
  int count;
};
// First code point and count, so {0x20, 0x5F} ends at 0x7E. The ranges do not overlap, which keeps
// duplicates out of CodePoints.
constexpr std::array<Range, 5> kRanges = {{{0x20, 0x5F}, {0xA0, 0x60}, {0x2010, 0x18}, {0x20AC, 1}, {0x2190, 4}}};
constexpr int kPadding = 1;

bool InSet(char32_t c) {
  for (const Range& r : kRanges)
    if (c >= r.first && c < r.first + static_cast<char32_t>(r.count)) return true;
  return false;
}

// The set's code points in order; with `only`, just those of them it names
// and '?'.
std::vector<int> CodePoints(std::u32string_view only) {
  std::vector<int> out;
  for (const Range& r : kRanges)
    for (int i = 0; i < r.count; ++i) {
      const char32_t c = r.first + static_cast<char32_t>(i);
      if (only.empty() || c == U'?' || only.find(c) != std::u32string_view::npos) out.push_back(static_cast<int>(c));
    }
  return out;
}

// The first bitmap side worth packing into: the glyphs' rectangles, sized as
// stb_truetype sizes them, cannot fit a smaller square, and each attempt that
// fails has rasterised most of them already. Small sets start smaller.
int SmallestSide(const stbtt_fontinfo& info, float scale, unsigned oversample, const std::vector<int>& codePoints,
                 bool whole) {
  long area = 0;
  for (int c : codePoints) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&info, c, scale * static_cast<float>(oversample), scale, 0.f, 0.f, &x0, &y0,
                                        &x1, &y1);
    // Only the width is oversampled. At 2 a 10 x 12 box counts (10 + 1 + 1) * (12 + 1) = 156;
    // fifty of them make 7800, for which the side grows from 16 to 128.
    area += static_cast<long>(x1 - x0 + kPadding + static_cast<int>(oversample) - 1) * (y1 - y0 + kPadding);
  }
  int side = whole ? 256 : 16;
  while (side < 4096 && static_cast<long>(side) * side < area) side *= 2;
  return side;
}

}  // namespace

GlyphAtlas::GlyphAtlas(std::shared_ptr<const Font> font, int pixelSize, std::u32string_view only)
    : font_(std::move(font)), pixelSize_(std::max(1, pixelSize)) {
  // info_ goes on pointing into these bytes, and Has and Kerning read them later, so font_ must be
  // held as long as the atlas lives.
  const unsigned char* data = font_->bytes().data();
  // The Font resource has checked the file's tables already.
  stbtt_InitFont(&info_, data, stbtt_GetFontOffsetForIndex(data, 0));
  scale_ = stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(pixelSize_));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * scale_;
  descent_ = static_cast<float>(descent) * scale_;
  // Descent is negative below the baseline, so subtracting it adds to the height.
  lineHeight_ = static_cast<float>(ascent - descent + gap) * scale_;
  kerning_ = info_.kern != 0 || info_.gpos != 0;

  // Small sizes are sampled twice across, for smoother stems.
  const unsigned oversample = pixelSize_ < 28 ? 2 : 1;
  std::vector<int> codePoints = CodePoints(only);
  // CodePoints returns a subset of the set, so equal counts mean equal contents.
  whole_ = codePoints.size() == CodePoints({}).size();
  std::vector<stbtt_packedchar> packed;
  for (int side = SmallestSide(info_, scale_, oversample, codePoints, whole_); side <= 4096; side *= 2) {
    std::vector<std::uint8_t> bitmap(static_cast<size_t>(side) * static_cast<size_t>(side));
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, bitmap.data(), side, side, 0, kPadding, nullptr)) break;
    stbtt_PackSetOversampling(&pack, oversample, 1);
    packed.assign(codePoints.size(), stbtt_packedchar{});
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes the size mean the em, matching scale_; a plain positive size would
    // mean the height from ascent to descent.
    range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize_));
    range.array_of_unicode_codepoints = codePoints.data();
    range.num_chars = static_cast<int>(codePoints.size());
    range.chardata_for_range = packed.data();
    const int ok = stbtt_PackFontRanges(&pack, data, 0, &range, 1);
    stbtt_PackEnd(&pack);
    if (!ok) continue;
    width_ = height_ = side;
    pixels_ = std::move(bitmap);
    break;
  }
  if (pixels_.empty())
    throw std::runtime_error(fmt::format("the glyphs of a {}-pixel font do not fit a 4096 x 4096 atlas", pixelSize_));

  for (size_t i = 0; i < codePoints.size(); ++i) {
    const char32_t c = static_cast<char32_t>(codePoints[i]);
    // A code point the font has no glyph for keeps to '?'.
    if (c != ' ' && stbtt_FindGlyphIndex(&info_, static_cast<int>(c)) == 0) continue;
    // With the pen starting at 0, the quad comes out relative to the pen and x returns as the
    // advance. Index i must match the order of codePoints.
    float x = 0.f, y = 0.f;
    stbtt_aligned_quad q;
    stbtt_GetPackedQuad(packed.data(), width_, height_, static_cast<int>(i), &x, &y, &q, 0);
    glyphs_[c] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, x};
  }
  if (auto q = glyphs_.find(U'?'); q != glyphs_.end()) missing_ = q->second;
}

// Also true where a fuller atlas would not help: for characters outside the set and for those the
// font has no glyph for. Otherwise such a character would make AtlasFor rebuild for nothing.
bool GlyphAtlas::Has(char32_t c) const {
  if (whole_ || glyphs_.contains(c)) return true;
  return !InSet(c) || (c != ' ' && stbtt_FindGlyphIndex(&info_, static_cast<int>(c)) == 0);
}

const GlyphAtlas::Glyph& GlyphAtlas::Find(char32_t c) const {
  auto it = glyphs_.find(c);
  return it != glyphs_.end() ? it->second : missing_;
}

float GlyphAtlas::Kerning(char32_t left, char32_t right) const {
  if (!kerning_) return 0.f;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_, static_cast<int>(left), static_cast<int>(right))) *
         scale_;
}

}  // namespace engine::gl
