/*
 * Turns meshes into buffers the GPU can draw and keeps them until the mesh is gone. Get finds or
 * makes the copy: Upload interleaves the vertices, drops bad triangles, tests for a closed
 * surface, appends a coarse version and records the layout in a vertex array. The copies share one
 * instance buffer, which UploadInstances refills and Bind points a vertex array into. Sweep
 * releases the copies of dead meshes, and the GL context must be current throughout.
 */
#include "engine/render/gl/GlMeshes.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>

namespace engine::gl {
namespace {

constexpr GLsizei kVertexStride = 8 * sizeof(float);
constexpr GLsizei kInstanceStride = sizeof(Instance);

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Whether each edge (vertices welded where they coincide) has a twin running
// the other way. Edges of no length, at the poles of a sphere, do not count.
bool Closed(const Mesh& mesh, const std::vector<std::uint32_t>& indices) {
  if (indices.empty()) return false;
  std::map<std::tuple<float, float, float>, std::uint32_t> welded;
  std::vector<std::uint32_t> id(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3 p = mesh.positions[i];
    // A NaN has no order, so as a map key it would break the welding.
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) return false;
    id[i] = welded.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<std::uint32_t>(welded.size())).first->second;
  }
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t a = id[indices[t + k]], b = id[indices[t + (k + 1) % 3]];
      if (a == b) continue;
      // Edges are counted by direction: a lone triangle gives 0-1, 1-2 and 2-0 but no 1-0, so it
      // is open.
      ++edges[{a, b}];
    }
  }
  for (const auto& [edge, count] : edges) {
    auto twin = edges.find({edge.second, edge.first});
    if (twin == edges.end() || twin->second != count) return false;
  }
  return true;
}

// The coarse copy: about a quarter of the triangles, as far as the surface
// can go there without straying by more than a fiftieth of the mesh's size.
// Meshes of fewer triangles, or that cannot lose a quarter within that
// bound, have none.
constexpr size_t kCoarseFromTriangles = 200;
constexpr float kCoarseShare = 0.25f;
constexpr float kCoarseMostError = 0.02f;

// Appends the coarse copy's indices to `indices` (meshoptimizer's
// simplifier, which keeps the seams of normals and uvs where they are).
void AddCoarse(const Mesh& mesh, std::vector<std::uint32_t>& indices, GlMesh& gpu) {
  const size_t full = indices.size();
  if (full / 3 < kCoarseFromTriangles) return;
  const float* positions = &mesh.positions[0].x;
  const size_t vertices = mesh.positions.size();
  // Rounded to whole triangles before the factor of 3: 1,000 triangles give 250, or 750 indices.
  const size_t target = static_cast<size_t>(static_cast<float>(full / 3) * kCoarseShare) * 3;
  // The simplifier may write up to the full count, so the buffer starts that large and is cut to
  // what it returns.
  std::vector<std::uint32_t> coarse(full);
  float error = 0.f;
  coarse.resize(meshopt_simplify(coarse.data(), indices.data(), full, positions, vertices, sizeof(Vec3), target,
                                 kCoarseMostError, 0, &error));
  // Of 3,000 indices, a copy of 2,250 is still taken; one of 2,253 saves too little.
  if (coarse.empty() || coarse.size() * 4 > full * 3) return;
  gpu.coarseCount = static_cast<GLsizei>(coarse.size());
  // The simplifier reports its error relative to the mesh's extent; the scale turns it into the
  // mesh's own units.
  gpu.coarseError = error * meshopt_simplifyScale(positions, vertices, sizeof(Vec3));
  indices.insert(indices.end(), coarse.begin(), coarse.end());
}

}  // namespace

GlMeshes::GlMeshes() { glGenBuffers(1, &instances_); }

GlMeshes::~GlMeshes() {
  for (auto& [key, entry] : entries_) Free(entry.gpu);
  glDeleteBuffers(1, &instances_);
}

// The reference stays good while other meshes are added, but not once Sweep, or a new mesh at the
// same address, drops the entry.
const GlMesh& GlMeshes::Get(const std::shared_ptr<const Mesh>& mesh) {
  auto it = entries_.find(mesh.get());
  if (it != entries_.end()) {
    // Same address, another mesh: the first is gone.
    if (!it->second.mesh.expired() && it->second.mesh.lock() == mesh) return it->second.gpu;
    // Entry has no destructor for its GL names, so they are deleted before it goes.
    Free(it->second.gpu);
    entries_.erase(it);
  }
  Entry entry{mesh, Upload(*mesh)};
  return entries_.emplace(mesh.get(), entry).first->second.gpu;
}

GlMesh GlMeshes::Upload(const Mesh& mesh) {
  GlMesh gpu;
  std::vector<float> vertices;
  vertices.reserve(mesh.positions.size() * 8);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3 p = mesh.positions[i];
    const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0.f, 1.f, 0.f);
    const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.f);
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  // Indices past the vertices would read outside the buffer.
  std::vector<std::uint32_t> indices;
  indices.reserve(mesh.indices.size());
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const auto a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    if (std::max({a, b, c}) >= mesh.positions.size()) continue;
    indices.insert(indices.end(), {a, b, c});
  }
  // Both are taken before AddCoarse appends: the coarse indices begin at indexCount, and their
  // edges must not enter the closed test.
  gpu.indexCount = static_cast<GLsizei>(indices.size());
  gpu.closed = Closed(mesh, indices);
  AddCoarse(mesh, indices, gpu);

  Vec3 lo, hi;
  mesh.Bounds(lo, hi);
  gpu.centre = (lo + hi) * 0.5f;
  gpu.halfSize = (hi - lo) * 0.5f;
  // Half the box's diagonal: half sizes of 1, 2 and 2 give 3.
  gpu.radius = glm::length(gpu.halfSize);

  glGenVertexArrays(1, &gpu.vertexArray);
  glBindVertexArray(gpu.vertexArray);
  glGenBuffers(1, &gpu.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexStride, Offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kVertexStride, Offset(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kVertexStride, Offset(6 * sizeof(float)));
  glGenBuffers(1, &gpu.indices);
  // The vertex array remembers this binding, so it is made while the array is bound, and the array
  // is unbound before another index buffer can replace it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  // Divisor 1 steps these once per instance; their pointers are left to Bind, as they depend on
  // the first instance.
  for (GLuint a = 3; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return gpu;
}

void GlMeshes::UploadInstances(const std::vector<Instance>& instances) {
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  const size_t bytes = instances.size() * sizeof(Instance);
  // At least doubles when it grows and never shrinks: from 960 bytes, 11 instances of 96 (1,056)
  // give 1,920.
  if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  // A fresh store each time, so the driver never waits on earlier draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

void GlMeshes::Bind(const GlMesh& mesh, size_t first) {
  glBindVertexArray(mesh.vertexArray);
  // Each glVertexAttribPointer call captures the buffer bound at that moment, so this comes before
  // them.
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // The pointers themselves carry the start: `first` 3 gives 288 bytes, and that instance's world
  // column 2 lies at 320.
  const size_t base = first * sizeof(Instance);
  for (GLuint column = 0; column < 4; ++column)
    glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          Offset(base + offsetof(Instance, world) + column * 4 * sizeof(float)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, kInstanceStride, Offset(base + offsetof(Instance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kInstanceStride, Offset(base + offsetof(Instance, emission)));
}

void GlMeshes::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.mesh.expired()) {
      Free(it->second.gpu);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlMeshes::Free(GlMesh& gpu) {
  glDeleteVertexArrays(1, &gpu.vertexArray);
  glDeleteBuffers(1, &gpu.vertices);
  glDeleteBuffers(1, &gpu.indices);
  // With the names back at 0, a second Free deletes nothing.
  gpu = {};
}

}  // namespace engine::gl
