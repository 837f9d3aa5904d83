/*
 * Decides which triangles and which look a mesh renderer presents. A model wins over a mesh, and a
 * mesh over the built-in shape; the component's own material wins over those of the model. Drawing
 * walks the pieces one at a time, while DrawnMesh gives the same choice as a single mesh.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/TypeBuilder.h"

namespace engine {
ENGINE_COMPONENT(MeshRenderer, "MeshRenderer", Component) {
  t.Field("shape", &MeshRenderer::shape, "the built-in shape drawn when neither mesh nor model is set");
  t.Field("mesh", &MeshRenderer::mesh, "a mesh resource drawn instead of the shape");
  t.Property("model", &MeshRenderer::model, &MeshRenderer::SetModel,
             "a glTF model drawn with its own materials; wins over shape and mesh");
  t.Property("part", &MeshRenderer::part, &MeshRenderer::SetPart,
             "the model's node to draw, with its children; empty: the whole model");
  t.Field("material", &MeshRenderer::material, "null: the model's own, else the default material");
  t.Field("color", &MeshRenderer::color, "times the material's colour, channel by channel");
  t.Field("emission", &MeshRenderer::emission, "added to the material's glow");
  t.Field("castShadows", &MeshRenderer::castShadows, "shows in the shadow map of a shadowed light");
}

// Calls f at once for each piece. The pose pointer refers into the model, so f must copy the
// matrix if it needs it after the model is gone.
void MeshRenderer::ForEachPiece(const std::function<void(const Piece&)>& f) const {
  const Model* model = model_.model().get();
  if (!model) {
    f({DrawnMesh(), material ? material : Material::Default(), nullptr});
    return;
  }
  auto each = [&](const Model::Part& p, const Mat4* pose) {
    for (const Model::Primitive& primitive : p.primitives)
      f({primitive.mesh, material ? material : primitive.material, pose});
  };
  // A named part is given without its placement, so the object's own pose places it. A name that
  // is not found yields no pieces.
  if (!model_.part().empty()) {
    if (const Model::Part* p = model->FindPart(model_.part())) each(*p, nullptr);
    return;
  }
  // Parts are looked up by index, so one part may be placed several times under different poses.
  for (const Model::Placement& placement : model->placements) each(model->parts[placement.part], &placement.pose);
}

std::shared_ptr<const Mesh> MeshRenderer::DrawnMesh() const {
  if (model_.model()) return model_.Triangles();
  if (mesh) return mesh;
  return Mesh::Primitive(shape);
}

// Does not look at the model's own materials; for those, pass each piece's material to ColorOf and
// EmissionOf.
const Material& MeshRenderer::DrawnMaterial() const { return material ? *material : *Material::Default(); }

// Red 0.5 in the material and 0.5 here gives 0.25.
Color MeshRenderer::ColorOf(const Material& m) const {
  return {m.color.r * color.r, m.color.g * color.g, m.color.b * color.b, m.color.a * color.a};
}

Color MeshRenderer::EmissionOf(const Material& m) const {
  return {m.emission.r + emission.r, m.emission.g + emission.g, m.emission.b + emission.b, m.emission.a};
}

}  // namespace engine
