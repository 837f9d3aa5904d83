#pragma once
// A surface look shared by the renderers that use it: colour, emission and an
// optional texture. A packaged "material" JSON resource, e.g.
// scenes/resources/material/path_mat.json:
//   {"kind": "material", "color": "#FFD27F", "emission": [0.2, 0.1, 0, 1],
//    "texture": "textures/floor"}
// Every key but "kind" is optional; "texture" is the resource path of an image
// that must exist; "blend": true draws it see-through by its alpha, after
// everything opaque. Renderers tint it per object (MeshRenderer.color), so an
// animated colour never changes the shared material. Models (geometry/Model.h)
// make their own materials, whose texture may be a picture of their own.
#include <memory>
#include <string>

#include "engine/core/Resources.h"
#include "engine/math/Math.h"

namespace engine {

class Picture;

class Material : public Resource {
 public:
  Color color;
  Color emission{0.f, 0.f, 0.f, 1.f};
  std::string texture;  // resource path; empty for none
  std::shared_ptr<const Picture> picture;  // a texture it holds itself; wins over `texture`
  bool blend = false;  // see-through by its alpha, drawn after what is opaque

  // The look of a renderer that has no material: plain white.
  static std::shared_ptr<const Material> Default();
};

// The resource cache reads "material" files once this has run (RegisterEngineTypes
// runs it).
void RegisterMaterialResources();

}  // namespace engine
