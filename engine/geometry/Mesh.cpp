/*
 * Builds triangle meshes, either from built-in shapes or from a JSON document, as parallel lists
 * of positions, normals and texture coordinates plus triangle indices. The box and the plane are
 * made of separate quads with hard edges; the round shapes come from a profile turned about Y by
 * Revolve, which leaves their normals to ComputeNormals. LoadMesh fills the positions first,
 * because the index check and any computed normals depend on them. Primitive builds the five
 * shapes on its first call and hands out the same objects from then on.
 */
#include "engine/geometry/Mesh.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/TypeBuilder.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  // The quad's indices count from the vertices already present. The second face of a box starts at
  // base 4 and adds 4, 5, 6 and 4, 6, 7, so the corner order given by the caller is also the
  // winding.
  auto base = static_cast<std::uint32_t>(m.positions.size());
  for (Vec3 p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
  for (Vec2 uv : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}) m.uvs.push_back(uv);
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

Mesh MakeBox() {
  Mesh m;
  const float h = 0.5f;
  // Each face: its corners clockwise seen from outside, and its normal.
  AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  AddQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  AddQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  return m;
}

Mesh MakePlane() {
  Mesh m;
  const float h = 0.5f;
  AddQuad(m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
  return m;
}

// A surface of revolution about Y: `profile` gives (radius, y) from bottom to top.
Mesh Revolve(const std::vector<Vec2>& profile, int segments) {
  // The profile needs at least two points, since v divides by rings - 1, and must run upwards or
  // the faces turn inside out. A ring has segments + 1 vertices: the last repeats the first one's
  // place with u = 1 instead of 0, so the texture does not run backwards across the closing
  // column. With 24 segments, vertex s of ring r is r * 25 + s.
  Mesh m;
  const int rings = static_cast<int>(profile.size());
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s <= segments; ++s) {
      float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 p(profile[r].x * std::sin(a), profile[r].y, profile[r].x * std::cos(a));
      m.positions.push_back(p);
      m.uvs.emplace_back(static_cast<float>(s) / segments, static_cast<float>(r) / (rings - 1));
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r + 1 < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      std::uint32_t i0 = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
      std::uint32_t i1 = i0 + stride;
      // At a pole, and between a rim's two rings, a triangle has no area:
      // the rasteriser would still set it up.
      for (const std::array<std::uint32_t, 3>& t : {std::array{i0, i1 + 1, i1}, std::array{i0, i0 + 1, i1 + 1}}) {
        const Vec3 a = m.positions[t[0]], b = m.positions[t[1]], c = m.positions[t[2]];
        if (glm::length(glm::cross(b - a, c - a)) > 1e-6f) m.indices.insert(m.indices.end(), t.begin(), t.end());
      }
    }
  }
  m.ComputeNormals();  // smooth: each vertex averages the faces around it
  return m;
}

Mesh MakeSphere() {
  std::vector<Vec2> profile;
  const int rings = 12;
  for (int i = 0; i <= rings; ++i) {
    float a = -kPi / 2 + kPi * static_cast<float>(i) / rings;
    profile.emplace_back(0.5f * std::cos(a), 0.5f * std::sin(a));
  }
  return Revolve(profile, 24);
}

// Two half circles of seven rings each, centred at y = -0.5 and y = 0.5. The straight side is the
// band Revolve makes between the last ring of the lower one and the first ring of the upper one,
// both of radius 0.5.
Mesh MakeCapsule() {
  std::vector<Vec2> profile;
  const int cap = 6;
  for (int i = 0; i <= cap; ++i) {
    float a = -kPi / 2 + kPi / 2 * static_cast<float>(i) / cap;
    profile.emplace_back(0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a));
  }
  for (int i = 0; i <= cap; ++i) {
    float a = kPi / 2 * static_cast<float>(i) / cap;
    profile.emplace_back(0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
  }
  return Revolve(profile, 24);
}

Mesh MakeCylinder() {
  // Rims are doubled so the caps and the side keep their own normals.
  return Revolve({{0.f, -1.f}, {0.5f, -1.f}, {0.5f, -1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, 1.f}}, 24);
}

std::shared_ptr<Resource> LoadMesh(const std::filesystem::path& file, const nlohmann::json* doc) {
  auto m = std::make_shared<Mesh>();
  const auto& positions = doc->at("positions");
  const auto& indices = doc->at("indices");
  if (!positions.is_array() || positions.size() % 3 != 0)
    throw std::runtime_error(file.string() + ": \"positions\" must hold x, y, z triples");
  // A flat list of 12 numbers gives 4 vertices. The test above lets this loop read i + 1 and i + 2
  // without checking.
  for (size_t i = 0; i < positions.size(); i += 3)
    m->positions.emplace_back(positions[i].get<float>(), positions[i + 1].get<float>(), positions[i + 2].get<float>());
  if (!indices.is_array() || indices.size() % 3 != 0)
    throw std::runtime_error(file.string() + ": \"indices\" must hold triangles");
  for (auto& i : indices) {
    // Read as a signed 64-bit value so that -1 is refused here, rather than turning into
    // 4294967295 when narrowed to 32 bits.
    auto index = i.get<long long>();
    if (index < 0 || static_cast<size_t>(index) >= m->positions.size())
      throw std::runtime_error(file.string() + ": an index is out of range");
    m->indices.push_back(static_cast<std::uint32_t>(index));
  }
  if (doc->contains("normals")) {
    const auto& n = (*doc)["normals"];
    if (n.size() != positions.size()) throw std::runtime_error(file.string() + ": one normal per position");
    for (size_t i = 0; i < n.size(); i += 3)
      m->normals.emplace_back(n[i].get<float>(), n[i + 1].get<float>(), n[i + 2].get<float>());
  } else {
    m->ComputeNormals();
  }
  if (doc->contains("uvs")) {
    const auto& uv = (*doc)["uvs"];
    // Two numbers per vertex against three for a position: 12 position numbers mean 4 vertices and
    // so 8 uv numbers.
    if (uv.size() != positions.size() / 3 * 2) throw std::runtime_error(file.string() + ": one uv per position");
    for (size_t i = 0; i < uv.size(); i += 2) m->uvs.emplace_back(uv[i].get<float>(), uv[i + 1].get<float>());
  } else {
    m->uvs.assign(m->positions.size(), Vec2(0.f));
  }
  return m;
}

// Initialising this constant is what makes the registration call; the same holds for the enum
// names below.
const bool meshKind = ResourceCache::RegisterKind("mesh", LoadMesh);
const bool shapeNames = RegisterEnum<PrimitiveShape>(
    "PrimitiveShape", {{"Box", PrimitiveShape::Box},
                       {"Plane", PrimitiveShape::Plane},
                       {"Sphere", PrimitiveShape::Sphere},
                       {"Capsule", PrimitiveShape::Capsule},
                       {"Cylinder", PrimitiveShape::Cylinder}});

}  // namespace

// The array follows the order of the PrimitiveShape enumerators, because the shape's value is the
// index: a new shape needs its mesh at the matching place and a larger array.
std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveShape shape) {
  static const std::array<std::shared_ptr<const Mesh>, 5> meshes = {
      std::make_shared<const Mesh>(MakeBox()), std::make_shared<const Mesh>(MakePlane()),
      std::make_shared<const Mesh>(MakeSphere()), std::make_shared<const Mesh>(MakeCapsule()),
      std::make_shared<const Mesh>(MakeCylinder())};
  return meshes[static_cast<size_t>(shape)];
}

// Replaces any normals already there. The cross product's length is twice the triangle's area, so
// large faces weigh more in the average. Faces blend where they share a vertex index; vertices at
// the same place with different indices keep separate normals, which is how hard edges survive.
void Mesh::ComputeNormals() {
  normals.assign(positions.size(), Vec3(0.f));
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    Vec3 a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
    Vec3 n = glm::cross(b - a, c - a);
    for (int k = 0; k < 3; ++k) normals[indices[t + k]] += n;
  }
  // A vertex that no triangle uses, or whose faces cancel out, has a zero sum that cannot be
  // normalised, so it gets straight up instead.
  for (Vec3& n : normals) n = glm::length(n) > 0.f ? glm::normalize(n) : Vec3(0, 1, 0);
}

void Mesh::Bounds(Vec3& min, Vec3& max) const {
  min = Vec3(0.f);
  max = Vec3(0.f);
  if (positions.empty()) return;
  // Starts from a real vertex, so a mesh spanning x = 2 to 5 does not have its bounds stretched to
  // the origin. An empty mesh keeps the zeros set above.
  min = max = positions.front();
  for (const Vec3& p : positions) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
}

}  // namespace engine
