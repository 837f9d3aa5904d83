#include "interaction/NavmeshPathDraw.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"

namespace hushaby {

void NavmeshPathDraw::Awake() {
  lr.SetLabel("the LineRenderer of NavmeshPathDraw");
  lr = GetComponent<engine::LineRenderer>();
  lr->useWorldSpace = true;
  if (lr->materials.empty()) {
    if (auto material = engine::Resources().Load<engine::Material>("material/path_mat"))
      lr->materials.push_back(std::move(material));
  }
  Draw();
}

void NavmeshPathDraw::Update() {
  if (!recalculatePath) return;
  if (!stopped) time += engine::Time::deltaTime();
  // Reset rather than reduced by the period: a refresh on the first frame at
  // or after each period since the last one.
  if (time >= recalculationTime && !stopped) {
    time = 0.f;
    Draw();
  }
}

void NavmeshPathDraw::Draw() {
  if (!destination) return;
  stopped = false;
  const engine::Vec3 end = OnGround(destination->position());
  const engine::Vec3 start = OnGround(transform().position());
  // An unreachable goal leaves the route without corners: the line goes.
  engine::Navigation::CalculatePath(start, end, engine::Navigation::kAllAreas, path);
  lr->SetPositions(path.corners());
}

void NavmeshPathDraw::Stop() {
  stopped = true;
  lr->SetPositionCount(0);
}

// At the height of the ground object's own origin below `point`, not where
// the ray meets its surface.
engine::Vec3 NavmeshPathDraw::OnGround(const engine::Vec3& point) const {
  const auto hit = engine::Physics::Raycast(point, -engine::kUp, engine::Physics::kInfinity, groundLayers);
  return {point.x, hit ? hit->body->transform().position().y : point.y, point.z};
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::NavmeshPathDraw, "NavmeshPathDraw", engine::Component) {
  using hushaby::NavmeshPathDraw;
  t.Field("destination", &NavmeshPathDraw::destination, "the goal of the guide line; unset: no line");
  t.Field("recalculatePath", &NavmeshPathDraw::recalculatePath, "the route is refreshed every recalculationTime");
  t.Field("recalculationTime", &NavmeshPathDraw::recalculationTime, "seconds of game time between refreshes");
  t.Field("groundLayers", &NavmeshPathDraw::groundLayers, "layers the route's ends are placed on");
  t.Op("Draw", &NavmeshPathDraw::Draw);
  t.Op("Stop", &NavmeshPathDraw::Stop);
}
