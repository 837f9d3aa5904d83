/*
 * Keeps a slider's value within its limits and its fill and handle in step with it. Code and
 * pointer drags both end in Apply, which fits the value, stores it, moves the visuals and then
 * runs the event. A drag is measured against the slider's own rect on screen, not the rects of its
 * visuals.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectLayout.h"

namespace engine {

static const bool directionEnum =
    RegisterEnum<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                      {"RightToLeft", SliderDirection::RightToLeft},
                                                      {"TopToBottom", SliderDirection::TopToBottom},
                                                      {"BottomToTop", SliderDirection::BottomToTop}});

ENGINE_COMPONENT(engine::Slider, "Slider", engine::Control) {
  t.Field("direction", &Slider::direction, "which way the value grows along the track");
  t.Field("fill", &Slider::fill, "stretched from the minimum end to the value");
  t.Field("handle", &Slider::handle, "anchored at the value");
  t.Field("onValueChanged", &Slider::onValueChanged, "runs whenever the value changes");
  t.Property("minValue", &Slider::minValue, &Slider::SetMinValue, "the value at the start of the track");
  t.Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue, "the value at the end of the track");
  t.Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers, "the value is rounded to whole numbers");
  t.Property("value", &Slider::value, &Slider::SetValue, "kept between minValue and maxValue");
  t.Op("SetValue", &Slider::SetValue);
}

float Slider::Fit(float v) const {
  // Crossed limits leave no range to clamp to.
  if (!(max_ >= min_)) return min_;
  v = std::fmin(std::fmax(v, min_), max_);
  if (!whole_) return v;
  // Rounding can leave the range: with limits 0.5 and 2.5, a value of 2.5 rounds to 3 and comes
  // back to 2. With limits 0.2 and 0.8, 0.5 goes to 1, then 0, then 1 again, and the minimum is
  // returned.
  float r = std::round(v);
  if (r > max_) r = std::floor(max_);
  if (r < min_) r = std::ceil(min_);
  // No whole number lies between the limits.
  return r <= max_ ? r : min_;
}

void Slider::Apply(float v) {
  const float fitted = Fit(v);
  if (fitted == value_) return;
  value_ = fitted;
  UpdateVisuals();
  // A scene still being built has not wired its handlers to a running game.
  const SceneObject& o = object();
  // The value and visuals are already updated, so a handler that reads the slider sees the new
  // state.
  if (o.scene() && o.scene()->live() && !Lifecycle::Held()) onValueChanged.Invoke();
}

void Slider::SetValue(float v) {
  if (std::isnan(v)) {
    Log::Error(fmt::format("Slider on '{}': value is not a number; kept {}", object().path(), value_));
    return;
  }
  Apply(v);
}

void Slider::SetMinValue(float v) {
  if (std::isnan(v)) return;
  min_ = v;
  Apply(value_);
}

void Slider::SetMaxValue(float v) {
  if (std::isnan(v)) return;
  max_ = v;
  Apply(value_);
}

void Slider::SetWholeNumbers(bool whole) {
  whole_ = whole;
  Apply(value_);
}

// Equal or crossed limits give 0 instead of a division by zero or a negative span.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f; }

void Slider::Awake() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::BottomToTop;
  const int axis = horizontal ? 0 : 1;
  const float at = reversed ? 1.f - t : t;
  // Only the anchors along the track are written. RightToLeft at 0.25 gives `at` 0.75, so the fill
  // spans 0.75 to 1.
  if (RectLayout* f = fill.get()) {
    f->anchorMin[axis] = reversed ? at : 0.f;
    f->anchorMax[axis] = reversed ? 1.f : at;
  }
  if (RectLayout* h = handle.get()) {
    h->anchorMin[axis] = at;
    h->anchorMax[axis] = at;
  }
}

void Slider::DragTo(Vec2 position) {
  auto p = PlacementOf(object());
  if (!p) return;
  const Rect r = p->screen();
  float t = 0.f;
  switch (direction) {
    case SliderDirection::LeftToRight:
      t = r.width > 0.f ? (position.x - r.x) / r.width : 0.f;
      break;
    case SliderDirection::RightToLeft:
      t = r.width > 0.f ? (r.x + r.width - position.x) / r.width : 0.f;
      break;
    case SliderDirection::TopToBottom:
      t = r.height > 0.f ? (position.y - r.y) / r.height : 0.f;
      break;
    case SliderDirection::BottomToTop:
      t = r.height > 0.f ? (r.y + r.height - position.y) / r.height : 0.f;
      break;
  }
  // With limits 0 and 10 and a track from x 100 to 300, a pointer at 150 gives 0.25 and so 2.5, or
  // 3 for whole numbers. Beyond the ends the clamp holds the limit.
  SetValue(min_ + (max_ - min_) * Clamp01(t));
}

// UiSystem::PointerDown has already checked that the control is interactable.
void Slider::PointerDown(const PointerEvent& e) { DragTo(e.position); }

void Slider::PointerDrag(const PointerEvent& e) {
  // Checked here because UiSystem::PointerMove asks only whether the control is active and
  // enabled, and it may have stopped taking input since the press.
  if (IsInteractable()) DragTo(e.position);
}

}  // namespace engine
