#pragma once
// Draws a mesh at its object's pose: one of the primitive shapes, or a "mesh"
// resource when `mesh` is set. The material is shared; `color` tints it and
// `emission` adds to its glow for this object alone, so an animation driving
// them changes only this object.
#include <memory>

#include "engine/core/Component.h"
#include "engine/geometry/Mesh.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;  // null: Material::Default()
  Color color;
  Color emission{0.f, 0.f, 0.f, 1.f};
  bool castShadows = true;

  std::shared_ptr<const Mesh> DrawnMesh() const;
  const Material& DrawnMaterial() const;
  // The material's colour times `color`, channel by channel.
  Color DrawnColor() const;
  // The material's emission plus `emission` (alpha: the material's).
  Color DrawnEmission() const;
};

}  // namespace engine
