/*
 * Registers the image component and works out which part of its rect a partial fill covers. The
 * fill amount goes through a setter that refuses NaN and clamps, so FilledRect can multiply by it
 * without checks of its own. FilledRect starts from screenRect() on each call and keeps no result.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Picture.h"

namespace engine {

static const bool fillEnum =
    RegisterEnum<FillDirection>("FillDirection", {{"None", FillDirection::None},
                                                  {"LeftToRight", FillDirection::LeftToRight},
                                                  {"RightToLeft", FillDirection::RightToLeft},
                                                  {"TopToBottom", FillDirection::TopToBottom},
                                                  {"BottomToTop", FillDirection::BottomToTop},
                                                  {"Radial", FillDirection::Radial}});

ENGINE_COMPONENT(engine::Image, "Image", engine::Widget) {
  t.Field("picture", &Image::picture, "what it shows; none: a plain rectangle of its colour");
  t.Field("fillDirection", &Image::fillDirection, "how a partial fill is cut: not, along an edge or round the centre");
  t.Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount, "0..1 of the picture shown");
  t.Op("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetFillAmount(float amount) {
  // A stored NaN would carry into the position and size of the filled rect.
  if (std::isnan(amount)) {
    Log::Error(fmt::format("Image on '{}': fill amount is not a number; kept {}", object().path(), fillAmount_));
    return;
  }
  fillAmount_ = Clamp01(amount);
}

Rect Image::FilledRect() const {
  Rect r = screenRect();
  const float f = fillAmount_;
  switch (fillDirection) {
    case FillDirection::LeftToRight:
      r.width *= f;
      break;
    case FillDirection::RightToLeft:
      // The right edge must stay put, so x moves before the width shrinks: x 100, width 200 and a
      // fill of 0.25 give x 250 and width 50, still ending at 300.
      r.x += r.width * (1.f - f);
      r.width *= f;
      break;
    case FillDirection::TopToBottom:
      r.height *= f;
      break;
    case FillDirection::BottomToTop:
      r.y += r.height * (1.f - f);
      r.height *= f;
      break;
    // A sweep cannot be expressed as a smaller rect, so Radial gets the whole one.
    case FillDirection::None:
    case FillDirection::Radial:
      break;
  }
  return r;
}

}  // namespace engine
