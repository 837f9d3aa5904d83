#pragma once
// The GPU copy of every mesh drawn: interleaved vertices (position, normal,
// uv), 32-bit indices, and a vertex array that also reads the per-instance
// attributes (world matrix, colour, emission) from one shared instance
// buffer. A copy is made the first time a mesh is drawn and dropped once the
// mesh is gone; a mesh is not expected to change after it was first drawn.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/geometry/Mesh.h"
#include "engine/math/Math.h"
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

// What one drawn copy of a mesh gets: 24 floats.
struct Instance {
  float world[16];
  float color[4];
  float emission[4];
};

struct GlMesh {
  GLuint vertexArray = 0;
  GLuint vertices = 0;
  GLuint indices = 0;
  GLsizei indexCount = 0;
  // A coarser copy of the surface for where it is small on screen: its
  // indices follow the full ones in the same buffer (none: 0), over the same
  // vertices. `coarseError` is how far, in the mesh's own units, the coarse
  // surface may stray from the full one.
  GLsizei coarseCount = 0;
  float coarseError = 0.f;
  // The mesh's box in its own frame (its middle and half its size on each
  // axis), and the sphere around that box, for culling and for which lights
  // reach it.
  Vec3 centre{0.f};
  Vec3 halfSize{0.f};
  float radius = 0.f;
  // Every edge joins two triangles: the surface has an inside, and its back
  // faces alone make its shadow.
  bool closed = false;
};

class GlMeshes {
  struct Entry {
    std::weak_ptr<const Mesh> mesh;
    GlMesh gpu;
  };
  std::unordered_map<const Mesh*, Entry> entries_;
  GLuint instances_ = 0;
  size_t instanceCapacity_ = 0;

 public:
  GlMeshes();
  ~GlMeshes();
  GlMeshes(const GlMeshes&) = delete;
  GlMeshes& operator=(const GlMeshes&) = delete;

  const GlMesh& Get(const std::shared_ptr<const Mesh>& mesh);
  // Replaces the instance buffer's contents.
  void UploadInstances(const std::vector<Instance>& instances);
  // Binds the mesh's vertex array with its instance attributes starting at
  // instance `first` of the buffer.
  void Bind(const GlMesh& mesh, size_t first);
  // Frees the copies of meshes that no longer exist.
  void Sweep();

 private:
  GlMesh Upload(const Mesh& mesh);
  static void Free(GlMesh& gpu);
};

}  // namespace engine::gl
