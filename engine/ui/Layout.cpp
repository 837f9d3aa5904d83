#include "engine/ui/Layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

namespace engine {
namespace {

// `rect`, in the units of `parent`, less what of it lies in the screen's
// unsafe edges.
Rect KeepSafe(const Placement& parent, Rect rect) {
  const Insets dp = Screen::safeInsets();
  if (dp == Insets{}) return rect;
  const float density = Screen::density();
  const Vec2 safeMin{dp.left * density, dp.top * density};
  const Vec2 safeMax{static_cast<float>(Screen::width()) - dp.right * density,
                     static_cast<float>(Screen::height()) - dp.bottom * density};
  Vec2 lo = rect.min();
  Vec2 hi = rect.max();
  for (int axis = 0; axis < 2; ++axis) {
    const float s = parent.scale[axis];
    if (!(s > 0.f)) continue;  // a mirrored or flat parent is left as it is
    const float o = parent.origin[axis];
    lo[axis] = std::max(lo[axis], (safeMin[axis] - o) / s);
    hi[axis] = std::max(lo[axis], std::min(hi[axis], (safeMax[axis] - o) / s));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

Rect Placement::screen() const {
  // A negative scale mirrors; the rect stays well-formed.
  const Vec2 a = ToScreen(local.min());
  const Vec2 b = ToScreen(local.max());
  const Vec2 lo = glm::min(a, b);
  const Vec2 hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Placement Placement::Child(const SceneObject& child) const {
  return Child(child, child.GetComponent<RectLayout>());
}

Placement Placement::Child(const SceneObject& child, const RectLayout* layout) const {
  Placement out;
  out.local = layout ? layout->Place(local) : local;
  if (layout && layout->safeArea) out.local = KeepSafe(*this, out.local);
  const Vec2 pivot = layout ? layout->pivot : Vec2{0.5f, 0.5f};
  const Vec2 p = out.local.min() + Vec2{out.local.width, out.local.height} * pivot;
  const Vec3& s3 = child.transform().localScale();
  const Vec2 s{s3.x, s3.y};
  // Scaling about the pivot p: a child point q lands where p + s (q - p) lies here.
  out.scale = scale * s;
  out.origin = origin + scale * (p - s * p);
  return out;
}

std::optional<Placement> PlacementOf(const SceneObject& object) {
  std::vector<const SceneObject*> chain;
  const Canvas* canvas = nullptr;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    if (const Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) {
      canvas = c;
      break;
    }
    chain.push_back(o);
  }
  if (!canvas) return std::nullopt;
  Placement p = canvas->placement();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = p.Child(**it);
  return p;
}

}  // namespace engine
