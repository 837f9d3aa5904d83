/*
 * Checks the built-in primitive meshes by their geometry: facing, triangle area and overall size.
 * Indices are read in threes, and the cross product of two edges gives the face normal that the
 * winding implies. The plane has its own facing test because it is flat and encloses nothing to
 * face away from.
 */
#include <gtest/gtest.h>

#include "engine/geometry/Mesh.h"

namespace {
using engine::Mesh;
using engine::PrimitiveShape;

// Every triangle of a closed primitive has an area (none are drawn for
// nothing at the poles or rims) and faces away from its centre, and the
// stored normals agree with the winding.
class PrimitiveFacing : public testing::TestWithParam<PrimitiveShape> {};

TEST_P(PrimitiveFacing, TrianglesFaceOutwards) {
  auto mesh = Mesh::Primitive(GetParam());
  ASSERT_FALSE(mesh->indices.empty());
  for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
    auto a = mesh->positions[mesh->indices[t]];
    auto b = mesh->positions[mesh->indices[t + 1]];
    auto c = mesh->positions[mesh->indices[t + 2]];
    // The length of this vector is twice the triangle's area.
    auto n = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(n), 1e-6f) << "triangle " << t / 3 << " has no area";
    auto centre = (a + b + c) / 3.f;
    // The shapes are convex and centred on the origin, so the triangle's own centre serves as the
    // outward direction.
    EXPECT_GT(glm::dot(n, centre), 0.f) << "triangle " << t / 3;
    // A positive product is enough, since smooth normals on round shapes differ slightly from the
    // flat face normal.
    EXPECT_GT(glm::dot(mesh->normals[mesh->indices[t]], n), 0.f) << "triangle " << t / 3;
  }
}

INSTANTIATE_TEST_SUITE_P(Closed, PrimitiveFacing,
                         testing::Values(PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                         PrimitiveShape::Cylinder));

TEST(Primitive, PlaneFacesUp) {
  auto mesh = Mesh::Primitive(PrimitiveShape::Plane);
  auto n = glm::cross(mesh->positions[mesh->indices[1]] - mesh->positions[mesh->indices[0]],
                      mesh->positions[mesh->indices[2]] - mesh->positions[mesh->indices[0]]);
  EXPECT_GT(n.y, 0.f);
}

TEST(Primitive, SizesMatchTheTable) {
  struct Case {
    PrimitiveShape shape;
    engine::Vec3 extent;
  } cases[] = {{PrimitiveShape::Box, {1, 1, 1}}, {PrimitiveShape::Plane, {1, 0, 1}},
               {PrimitiveShape::Sphere, {1, 1, 1}}, {PrimitiveShape::Capsule, {1, 2, 1}},
               {PrimitiveShape::Cylinder, {1, 2, 1}}};
  for (const Case& c : cases) {
    engine::Vec3 lo, hi;
    Mesh::Primitive(c.shape)->Bounds(lo, hi);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(hi[i] - lo[i], c.extent[i], 1e-3f) << static_cast<int>(c.shape);
  }
}

}  // namespace
