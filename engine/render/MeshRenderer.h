#pragma once
// Draws a mesh at its object's pose: one of the primitive shapes, a "mesh"
// resource when `mesh` is set, or a model (geometry/Model.h) when `model` is
// set. Of a model it draws every part where the file places it, or with
// `part` only that part, in the object's own frame, so that a prefab can
// keep a model's parts as child objects for animations to move:
//   { "type": "MeshRenderer", "model": "models/door", "part": "Leaf" }
// A model's primitives bring their own materials; `material`, when set,
// replaces them all. `color` tints the material and `emission` adds to its
// glow for this object alone, so an animation driving them changes only
// this object.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/geometry/Mesh.h"
#include "engine/geometry/Model.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  std::shared_ptr<Mesh> mesh;
 private:
  ModelPart model_;  // fields "model" and "part"; a model wins over `shape` and `mesh`
 public:
  std::shared_ptr<Material> material;  // null: the model's own, else Material::Default()
  Color color;
  Color emission{0.f, 0.f, 0.f, 1.f};
  bool castShadows = true;

  // One triangle list with its look, posed in the object's frame.
  struct Piece {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    const Mat4* pose;  // null: the object's own frame
  };

  const std::shared_ptr<Model>& model() const { return model_.model(); }
  // Both throw LoadError when the model has no such part.
  void SetModel(std::shared_ptr<Model> model) { model_.SetModel(std::move(model)); }
  const std::string& part() const { return model_.part(); }
  void SetPart(std::string part) { model_.SetPart(std::move(part)); }

  // Every piece it draws.
  void ForEachPiece(const std::function<void(const Piece&)>& f) const;
  // All it draws as one mesh in the object's frame, for colliders and navigation.
  std::shared_ptr<const Mesh> DrawnMesh() const;
  const Material& DrawnMaterial() const;
  // The material's colour times `color`, channel by channel.
  Color DrawnColor() const { return ColorOf(DrawnMaterial()); }
  Color ColorOf(const Material& m) const;
  // The material's emission plus `emission` (alpha: the material's).
  Color DrawnEmission() const { return EmissionOf(DrawnMaterial()); }
  Color EmissionOf(const Material& m) const;
};

}  // namespace engine
