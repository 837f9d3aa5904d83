#pragma once
// The art the model benches measure: every model under
// scenes/resources/models and every picture under scenes/resources/textures;
// until the house's models are committed, a generated stand-in set of the
// same budget (20 models of 3 parts, a 512 x 512 texture each), written to a
// temporary folder that goes with the object.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/geometry/Mesh.h"
#include "tests/support/GltfBuilder.h"

namespace bench {

class HouseArt {
 public:
  std::filesystem::path root;         // a resource root
  std::vector<std::string> models;    // resource paths, without extension
  std::vector<std::string> pictures;  // likewise
  bool standIn = false;

  HouseArt() {
    root = std::filesystem::path(HUSHABY_SCENES_DIR) / "resources";
    models = Found("models", ".glb");
    if (!models.empty()) {
      pictures = Found("textures", ".png");
      return;
    }
    standIn = true;
    root = std::filesystem::temp_directory_path() / "hushaby-bench-models";
    const engine::PrimitiveShape shapes[] = {engine::PrimitiveShape::Box, engine::PrimitiveShape::Sphere,
                                             engine::PrimitiveShape::Cylinder};
    for (int i = 0; i < 20; ++i) {
      testsupport::GltfBuilder b;
      const auto shade = static_cast<std::uint8_t>(60 + 8 * i);
      const int material = b.AddMaterial({1, 1, 1, 1}, {0, 0, 0}, b.AddImage(testsupport::Png(512, 512, {shade, 90, 60, 255})));
      for (int p = 0; p < 3; ++p) {
        const std::string name = "Part" + std::to_string(p);
        b.AddNode(name, b.AddMesh(name, *engine::Mesh::Primitive(shapes[p]), material), {0, 0.5f * static_cast<float>(p), 0});
      }
      b.Write(root / "models" / ("standin" + std::to_string(i) + ".glb"));
      models.push_back("models/standin" + std::to_string(i));
    }
  }
  ~HouseArt() {
    std::error_code ec;
    if (standIn) std::filesystem::remove_all(root, ec);
  }
  HouseArt(const HouseArt&) = delete;
  HouseArt& operator=(const HouseArt&) = delete;

 private:
  std::vector<std::string> Found(const char* folder, const char* extension) const {
    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(root / folder, ec)) return out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
      const std::filesystem::path rel = std::filesystem::relative(entry.path(), root);
      out.push_back((rel.parent_path() / rel.stem()).generic_string());
    }
    return out;
  }
};

}  // namespace bench
