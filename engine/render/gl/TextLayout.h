#pragma once
// Places a label's glyphs in its rect: lines break at '\n' and, where a line
// would leave the rect, after the last space (inside a word too long for
// the rect); each line is aligned left, centred or right, and the block of
// lines at the top, middle or bottom. Text that is taller than the rect
// runs past it rather than being cut. UTF-8; a byte that starts no valid
// sequence reads as U+FFFD.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/render/gl/GlyphAtlas.h"

namespace engine::gl {

struct PlacedGlyph {
  const GlyphAtlas::Glyph* glyph;
  Vec2 pen;  // on the baseline, screen pixels
};

std::u32string DecodeUtf8(std::string_view text);

// `scale` maps the atlas's pixels to the label's (a label larger than the
// biggest atlas is drawn enlarged).
std::vector<PlacedGlyph> LayOutText(const GlyphAtlas& atlas, float scale, std::string_view text, const Rect& rect,
                                    TextAlignment alignment);

}  // namespace engine::gl
