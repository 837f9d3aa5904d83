#pragma once
// A text label: the task line, a percentage, an age, an object's name.
#include <memory>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Font;

// Where the text sits in the label's rect.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

class Text : public Widget {
 public:
  std::string text;       // UTF-8
  float fontSize = 24.f;  // canvas units
  TextAlignment alignment = TextAlignment::TopLeft;
  std::shared_ptr<Font> font;  // null: the renderer's default font

  // Labels catch no pointers unless a scene says so.
  Text() { raycastTarget = false; }

  void SetText(std::string value) { text = std::move(value); }
};

}  // namespace engine
