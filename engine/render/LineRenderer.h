#pragma once
// A strip of connected points drawn as a flat band `width` wide. The points
// are in world space when `useWorldSpace` is set, else in the object's own
// frame. It draws with its first material (Material::Default() when the list
// is empty), tinted by `color`; a line with fewer than two points draws
// nothing.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

class LineRenderer : public Component {
 public:
  bool useWorldSpace = true;
  std::vector<Vec3> positions;
  float width = 0.1f;
  Color color;
  std::vector<std::shared_ptr<Material>> materials;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // New points start at the origin; a negative count is logged and ignored.
  void SetPositionCount(int count);
  void SetPositions(const std::vector<Vec3>& points);
  // An index outside the points is logged; GetPosition then gives the origin.
  Vec3 GetPosition(int index) const;
  void SetPosition(int index, const Vec3& point);
  // The points in world space, whichever space they are kept in.
  std::vector<Vec3> WorldPositions() const;
};

}  // namespace engine
