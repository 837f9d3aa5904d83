#pragma once
// A model: a glTF 2.0 binary file (.glb) under the resource roots, made in a
// modelling tool ("models/cot"). It holds named meshes; each mesh is one or
// more indexed triangle lists (primitives), each with its own material: the
// base colour factor and texture, the emissive factor and whether it blends.
// Textures come embedded in the file or as PNG files beside it that its
// images name by a relative URI. The file's nodes place its meshes relative
// to the model's origin, which is how a whole model is drawn; a part drawn
// alone sits in its own frame (its node's origin: a door leaf's hinge).
//
// Positions and normals turn from glTF's right-handed frame (+Z towards the
// viewer) into the engine's left-handed one by negating Z, and the triangles
// are rewound to the engine's clockwise order (geometry/Mesh.h). Every error
// (unreadable, truncated, not glTF, no mesh, an index or accessor out of
// range, a texture missing or not decodable) throws and names the file.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/geometry/Mesh.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

class Model : public Resource {
 public:
  struct Primitive {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
  };
  // One glTF mesh: a named part of the model.
  struct Part {
    std::string name;
    std::vector<Primitive> primitives;
  };
  // Where the file puts a part: its pose relative to the model's origin.
  struct Placement {
    size_t part;
    std::string node;  // the name of the node that places it; empty for none
    Mat4 pose;
  };

  std::vector<Part> parts;
  std::vector<Placement> placements;

 private:
  // Triangles for colliders, navigation and bounds (a renderer draws the
  // primitives), each made the first time MeshOf asks for it: by part, all
  // its primitives' triangles in one mesh; and the whole model's, every part
  // at its placement.
  mutable std::vector<std::shared_ptr<const Mesh>> partMeshes_;
  mutable std::shared_ptr<const Mesh> wholeMesh_;

 public:

  // The part of that name, else the part the node of that name places (a
  // modelling tool names its objects, which need not be their meshes'
  // names); null when there is neither.
  const Part* FindPart(std::string_view name) const;
  // The triangles of `part` (empty: the whole model, every part at its
  // placement) in one mesh; null for no such part.
  std::shared_ptr<const Mesh> MeshOf(std::string_view part) const;
  // Throws LoadError, naming the parts there are, when `part` is not empty
  // and not one of them.
  void CheckPart(std::string_view part) const;
  // Axis-aligned bounds of the whole model, placements applied.
  void Bounds(Vec3& min, Vec3& max) const;

  // Reads a .glb file; throws std::runtime_error naming the file and the fault.
  static std::shared_ptr<Model> Load(const std::filesystem::path& file);

 private:
  const std::shared_ptr<const Mesh>& PartMesh(size_t part) const;
};

// A model and, optionally, one of its parts by name, as a renderer or a
// collider names them; the setters keep the pair valid.
class ModelPart {
  std::shared_ptr<Model> model_;
  std::string part_;  // empty: the whole model

 public:
  const std::shared_ptr<Model>& model() const { return model_; }
  const std::string& part() const { return part_; }
  // Both throw LoadError when the model has no such part.
  void SetModel(std::shared_ptr<Model> model);
  void SetPart(std::string part);
  // The triangles named; null without a model.
  std::shared_ptr<const Mesh> Triangles() const { return model_ ? model_->MeshOf(part_) : nullptr; }
};

// The resource cache reads .glb files as models once this has run (RegisterEngineTypes
// runs it).
void RegisterModelResources();

}  // namespace engine
