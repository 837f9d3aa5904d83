#pragma once
// A slider: a value kept within [minValue, maxValue] (and whole when
// `wholeNumbers`), set by code or dragged by a pointer along its rect. The
// value-changed event runs whenever the value actually changes, except while
// its scene is still being built.
//
// Scene files set the limits before the value (fields apply in name order:
// maxValue, minValue, value, wholeNumbers), so a scene's value meets its
// scene's range. Limits the wrong way round (max below min) hold the value at
// minValue.
#include "engine/core/Ref.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/Control.h"

namespace engine {

class RectLayout;

// Where the minimum is: the value grows away from it.
enum class SliderDirection { LeftToRight, RightToLeft, TopToBottom, BottomToTop };

class Slider : public Control {
 public:
  SliderDirection direction = SliderDirection::LeftToRight;
  // Optional visuals the slider keeps up to date: `fill` is stretched from
  // the minimum end to the value, `handle` is anchored at the value; both
  // within their own parents.
  Ref<RectLayout> fill;
  Ref<RectLayout> handle;
  SceneEvent onValueChanged;

  float minValue() const { return min_; }
  void SetMinValue(float value);
  float maxValue() const { return max_; }
  void SetMaxValue(float value);
  bool wholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool whole);
  float value() const { return value_; }
  // Clamped and, for whole numbers, rounded; a value that is not a number is
  // logged and ignored.
  void SetValue(float value);
  // Where the value lies between the limits, 0..1.
  float normalizedValue() const;

 protected:
  void Awake() override;
  void PointerDown(const PointerEvent& e) override;
  void PointerDrag(const PointerEvent& e) override;

 private:
  float min_ = 0.f;
  float max_ = 1.f;
  bool whole_ = false;
  float value_ = 0.f;

  float Fit(float value) const;
  void Apply(float value);
  void UpdateVisuals();
  void DragTo(Vec2 position);
};

}  // namespace engine
