/*
 * Works out how many screen pixels a canvas unit covers and, from that, the canvas's size and root
 * placement. The scale is computed anew on each call, so a changed screen size or field takes
 * effect at the next one. Enabling and disabling add the canvas to the UI system and take it out.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiSystem.h"

namespace engine {

static const bool canvasScalingEnum =
    RegisterEnum<CanvasScaling>("CanvasScaling", {{"ConstantPixelSize", CanvasScaling::ConstantPixelSize},
                                                  {"ScaleWithScreenSize", CanvasScaling::ScaleWithScreenSize}});

ENGINE_COMPONENT(engine::Canvas, "Canvas", engine::Component) {
  t.Field("sortOrder", &Canvas::sortOrder, "canvases draw in rising order, the later on top");
  t.Field("scaling", &Canvas::scaling, "how canvas units map to screen pixels");
  t.Field("referenceSize", &Canvas::referenceSize, "the screen the layout is made for, in canvas units");
  t.Field("match", &Canvas::match, "0 fits the reference width, 1 its height; between, a blend");
  t.Field("scaleFactor", &Canvas::scaleFactor, "pixels per canvas unit at ConstantPixelSize");
}

float Canvas::scale() const {
  if (scaling == CanvasScaling::ConstantPixelSize) return scaleFactor > 0.f ? scaleFactor : 1.f;
  // Written as a negation so that a NaN size also falls back to 1.
  if (!(referenceSize.x > 0.f && referenceSize.y > 0.f)) return 1.f;
  // Blending logarithms gives a geometric mean: 2560x720 against 1280x720 has ratios 2 and 1, and
  // match 0.5 gives about 1.41, not 1.5.
  const float byWidth = std::log2(static_cast<float>(Screen::width()) / referenceSize.x);
  const float byHeight = std::log2(static_cast<float>(Screen::height()) / referenceSize.y);
  const float m = Clamp01(match);
  return std::exp2(byWidth + (byHeight - byWidth) * m);
}

Vec2 Canvas::size() const {
  return Vec2{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())} / scale();
}

Placement Canvas::placement() const {
  const Vec2 units = size();
  Placement p;
  p.local = {0.f, 0.f, units.x, units.y};
  p.scale = Vec2{scale()};
  return p;
}

void Canvas::OnEnable() {
  // Without a UI system the canvas is simply not registered.
  if (auto* ui = Engine::Current().Get<UiSystem>()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
  if (auto* ui = Engine::Current().Get<UiSystem>()) ui->RemoveCanvas(*this);
}

}  // namespace engine
