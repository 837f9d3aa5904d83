#pragma once
// Triangle meshes on the CPU, shared by drawing and by collision: positions,
// normals, texture coordinates and triangle indices. A triangle (a, b, c)
// faces where (b - a) x (c - a) points; in the left-handed frame of
// math/Math.h that is clockwise as seen from outside. The primitives are
// centred on the origin:
//   box       1 x 1 x 1
//   plane     1 x 1 in XZ, facing +Y
//   sphere    diameter 1
//   capsule   height 2, radius 0.5, along Y
//   cylinder  height 2, radius 0.5, along Y
// A "mesh" JSON resource gives its own: {"kind": "mesh", "positions": [x, y, z, ...],
// "indices": [...]} (normals and uvs optional, computed flat when absent).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/math/Math.h"

namespace engine {

enum class PrimitiveShape { Box, Plane, Sphere, Capsule, Cylinder };

class Mesh : public Resource {
 public:
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;

  // The shared, never-changing mesh of a primitive shape.
  static std::shared_ptr<const Mesh> Primitive(PrimitiveShape shape);
  // Flat normals from the triangles, for meshes given without them.
  void ComputeNormals();
  // Axis-aligned bounds in the mesh's own frame.
  void Bounds(Vec3& min, Vec3& max) const;
};

// The resource cache reads "mesh" files, and scenes name the primitive shapes once this has run (RegisterEngineTypes
// runs it).
void RegisterMeshResources();

}  // namespace engine
