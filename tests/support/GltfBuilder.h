#pragma once
// Writes small glTF binaries (.glb) for tests and benchmarks, from meshes in
// the engine's frame (mirrored and rewound as a modelling tool's exporter
// would write them), so that a model read back matches what was put in. The
// document and the binary chunk stay open for a test to break on purpose.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/geometry/Mesh.h"
#include "engine/math/Math.h"

namespace testsupport {

// A PNG file's bytes: `width` x `height` pixels of one colour, RGBA.
std::vector<std::uint8_t> Png(int width, int height, engine::Color32 colour);

class GltfBuilder {
 public:
  nlohmann::json doc;
  std::vector<std::uint8_t> bin;

  GltfBuilder();

  // Each returns the index of what it added.
  int AddImage(const std::vector<std::uint8_t>& png);  // embedded in the binary chunk
  int AddImage(const std::string& uri);                // a file beside the model
  // Factors are linear, as glTF has them; `image` -1 for no texture.
  int AddMaterial(engine::Vec4 baseColor, engine::Vec3 emissive = {0, 0, 0}, int image = -1,
                  const std::string& alphaMode = "OPAQUE");
  int AddMesh(const std::string& name, const engine::Mesh& mesh, int material = -1);
  // A node of the default scene placing `mesh` at `position` (engine frame).
  int AddNode(const std::string& name, int mesh, engine::Vec3 position = {0, 0, 0});

  std::vector<std::uint8_t> Glb() const;
  void Write(const std::filesystem::path& file) const;

 private:
  int AddView(const void* data, size_t bytes);
  int AddAccessor(const void* data, size_t count, int componentType, const char* type, size_t componentBytes,
                  int components);
};

}  // namespace testsupport
