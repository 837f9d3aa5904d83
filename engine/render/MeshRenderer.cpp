#include "engine/render/MeshRenderer.h"

#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(MeshRenderer, "MeshRenderer", Component) {
  t.Field("shape", &MeshRenderer::shape);
  t.Field("mesh", &MeshRenderer::mesh);
  t.Field("material", &MeshRenderer::material);
  t.Field("color", &MeshRenderer::color);
  t.Field("emission", &MeshRenderer::emission);
  t.Field("castShadows", &MeshRenderer::castShadows);
}

std::shared_ptr<const Mesh> MeshRenderer::DrawnMesh() const {
  if (mesh) return mesh;
  return Mesh::Primitive(shape);
}

const Material& MeshRenderer::DrawnMaterial() const { return material ? *material : *Material::Default(); }

Color MeshRenderer::DrawnColor() const {
  const Color& m = DrawnMaterial().color;
  return {m.r * color.r, m.g * color.g, m.b * color.b, m.a * color.a};
}

Color MeshRenderer::DrawnEmission() const {
  const Color& m = DrawnMaterial().emission;
  return {m.r + emission.r, m.g + emission.g, m.b + emission.b, m.a};
}

}  // namespace engine
