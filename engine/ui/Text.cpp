/*
 * Registers the text label with the type system: the names of its alignments, its fields and one
 * operation. The component only holds data and lays out nothing itself.
 */
#include "engine/ui/Text.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/Font.h"

namespace engine {

// The bool exists so that the registration runs during static initialisation. The strings are the
// names the enum is registered under, so renaming one affects whatever refers to it by name.
static const bool alignmentEnum =
    RegisterEnum<TextAlignment>("TextAlignment", {{"TopLeft", TextAlignment::TopLeft},
                                                  {"Top", TextAlignment::Top},
                                                  {"TopRight", TextAlignment::TopRight},
                                                  {"Left", TextAlignment::Left},
                                                  {"Centre", TextAlignment::Centre},
                                                  {"Right", TextAlignment::Right},
                                                  {"BottomLeft", TextAlignment::BottomLeft},
                                                  {"Bottom", TextAlignment::Bottom},
                                                  {"BottomRight", TextAlignment::BottomRight}});

ENGINE_COMPONENT(engine::Text, "Text", engine::Widget) {
  t.Field("text", &Text::text, "UTF-8");
  t.Field("fontSize", &Text::fontSize, "line height in canvas units");
  t.Field("alignment", &Text::alignment, "where the lines sit in the rect");
  // Text.h only forward-declares Font; Font.h is included here for the complete type.
  t.Field("font", &Text::font, "a TrueType font; null: the renderer's default font");
  t.Op("SetText", &Text::SetText);
}

}  // namespace engine
