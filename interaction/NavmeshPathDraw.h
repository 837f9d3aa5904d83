#pragma once
// The guide line on the floor: the walkable route from this object to
// `destination`, drawn by the line renderer on this object and refreshed
// every `recalculationTime` seconds of game time. A new destination shows at
// the next refresh.
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/render/LineRenderer.h"

namespace hushaby {

class NavmeshPathDraw : public engine::Component {
 public:
  engine::Ref<engine::Transform> destination;  // unset: no line
  bool recalculatePath = true;
  float recalculationTime = 0.1f;
  engine::LayerMask groundLayers;  // what the route's ends stand on

 private:
  engine::NavMeshPath path;  // reused by every query
  engine::Ref<engine::LineRenderer> lr;
  float time = 0.f;
  bool stopped = false;

 public:
  // Routes and shows the line now, and resumes the refresh.
  void Draw();
  // Empties the line and suspends the refresh until the next Draw.
  void Stop();

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Vec3 OnGround(const engine::Vec3& point) const;
};

}  // namespace hushaby
