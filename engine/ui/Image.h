#pragma once
// An image: a picture (or a plain rect of its colour when it has none),
// optionally filled part-way, as a progress bar or a splash bar is.
#include <memory>

#include "engine/ui/Widget.h"

namespace engine {

class Picture;

// How a fill amount below 1 shows: which edge the shown part grows from.
enum class FillDirection {
  None,  // shown whole; the fill amount is ignored
  LeftToRight,
  RightToLeft,
  TopToBottom,
  BottomToTop,
  Radial,  // a sweep clockwise from the top
};

class Image : public Widget {
 public:
  std::shared_ptr<Picture> picture;
  FillDirection fillDirection = FillDirection::None;

  float fillAmount() const { return fillAmount_; }
  // Kept within 0..1; a value that is not a number is logged and ignored.
  void SetFillAmount(float amount);
  // The part of screenRect() that a straight fill shows (all of it for None
  // and Radial).
  Rect FilledRect() const;

 private:
  float fillAmount_ = 1.f;
};

}  // namespace engine
