/*
 * Builds a glTF document as JSON beside one growing block of bytes, then joins both into a .glb.
 * Image and mesh data pass through AddView, which appends the bytes and records where they lie;
 * AddAccessor describes an array on top of such a view. The Add calls return indices that later
 * calls take, so images come before their materials, materials before meshes, and meshes before
 * nodes.
 */
#include "tests/support/GltfBuilder.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

#include <stb/stb_image_write.h>

namespace testsupport {
namespace {

constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;

// Writes the lowest byte first whatever the machine's own order, as the format requires: 2 becomes
// 02 00 00 00.
void Append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Adds at most three bytes: a size of 5 grows to 8, and 8 stays 8.
void Pad(std::vector<std::uint8_t>& out, std::uint8_t with) {
  while (out.size() % 4) out.push_back(with);
}

}  // namespace

std::vector<std::uint8_t> Png(int width, int height, engine::Color32 colour) {
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
  std::vector<std::uint8_t> out;
  // stb hands the encoded bytes to the callback, which appends them to `out` through the context
  // pointer. The last argument is the length of a row in bytes.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(context);
        o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &out, width, height, 4, pixels.data(), width * 4);
  return out;
}

GltfBuilder::GltfBuilder() {
  // The braces decide the type: nlohmann turns a list of string-keyed pairs into an object, and
  // one more pair of braces makes an array holding it. "scenes" and "buffers" each start as an
  // array of one object.
  doc = {{"asset", {{"version", "2.0"}, {"generator", "hushaby tests"}}},
         {"scene", 0},
         {"scenes", {{{"nodes", nlohmann::json::array()}}}},
         {"nodes", nlohmann::json::array()},
         {"meshes", nlohmann::json::array()},
         {"accessors", nlohmann::json::array()},
         {"bufferViews", nlohmann::json::array()},
         {"buffers", {{{"byteLength", 0}}}}};
}

int GltfBuilder::AddView(const void* data, size_t bytes) {
  // Padding comes before the offset is taken, so each view starts on a multiple of 4, as 4-byte
  // components need. After a 70-byte image the next view starts at 72.
  Pad(bin, 0);
  const size_t offset = bin.size();
  bin.insert(bin.end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + bytes);
  doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
  doc["buffers"][0]["byteLength"] = bin.size();
  return static_cast<int>(doc["bufferViews"].size() - 1);
}

int GltfBuilder::AddAccessor(const void* data, size_t count, int componentType, const char* type,
                             size_t componentBytes, int components) {
  const int view = AddView(data, count * componentBytes * static_cast<size_t>(components));
  doc["accessors"].push_back({{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
  return static_cast<int>(doc["accessors"].size() - 1);
}

int GltfBuilder::AddImage(const std::vector<std::uint8_t>& png) {
  const int view = AddView(png.data(), png.size());
  // "images" is not in the starting document: the first push_back turns the null entry into an
  // array, so a model without images has no such key.
  doc["images"].push_back({{"bufferView", view}, {"mimeType", "image/png"}});
  doc["textures"].push_back({{"source", doc["images"].size() - 1}});
  return static_cast<int>(doc["images"].size() - 1);
}

int GltfBuilder::AddImage(const std::string& uri) {
  doc["images"].push_back({{"uri", uri}});
  doc["textures"].push_back({{"source", doc["images"].size() - 1}});
  return static_cast<int>(doc["images"].size() - 1);
}

int GltfBuilder::AddMaterial(engine::Vec4 baseColor, engine::Vec3 emissive, int image, const std::string& alphaMode) {
  nlohmann::json pbr = {{"baseColorFactor", {baseColor.r, baseColor.g, baseColor.b, baseColor.a}}};
  if (image >= 0) pbr["baseColorTexture"] = {{"index", image}};  // one texture per image
  doc["materials"].push_back(
      {{"pbrMetallicRoughness", pbr}, {"emissiveFactor", {emissive.x, emissive.y, emissive.z}}, {"alphaMode", alphaMode}});
  return static_cast<int>(doc["materials"].size() - 1);
}

int GltfBuilder::AddMesh(const std::string& name, const engine::Mesh& mesh, int material) {
  std::vector<float> positions, normals, uvs;
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    // Missing normals point up and missing texture coordinates are zero, so all three arrays have
    // one entry per position.
    const engine::Vec3 p = mesh.positions[i], n = i < mesh.normals.size() ? mesh.normals[i] : engine::Vec3(0, 1, 0);
    positions.insert(positions.end(), {-p.x, p.y, p.z});
    normals.insert(normals.end(), {-n.x, n.y, n.z});
    const engine::Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : engine::Vec2(0.f);
    uvs.insert(uvs.end(), {uv.x, uv.y});
  }
  std::vector<std::uint32_t> indices = mesh.indices;
  // Negating x turns each triangle inside out, so its last two corners are swapped to face it
  // outwards again: 0, 1, 2 becomes 0, 2, 1.
  for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
  const size_t n = mesh.positions.size();
  const int position = AddAccessor(positions.data(), n, kFloat, "VEC3", 4, 3);
  engine::Vec3 lo, hi;
  mesh.Bounds(lo, hi);
  // Negating x also swaps its limits: a mesh from -1 to 3 is written from -3 to 1, so the minimum
  // comes from hi.x.
  doc["accessors"][position]["min"] = {-hi.x, lo.y, lo.z};
  doc["accessors"][position]["max"] = {-lo.x, hi.y, hi.z};
  nlohmann::json primitive = {
      {"attributes",
       {{"POSITION", position},
        {"NORMAL", AddAccessor(normals.data(), n, kFloat, "VEC3", 4, 3)},
        {"TEXCOORD_0", AddAccessor(uvs.data(), n, kFloat, "VEC2", 4, 2)}}},
      {"indices", AddAccessor(indices.data(), indices.size(), kUnsignedInt, "SCALAR", 4, 1)}};
  if (material >= 0) primitive["material"] = material;
  doc["meshes"].push_back({{"name", name}, {"primitives", {primitive}}});
  return static_cast<int>(doc["meshes"].size() - 1);
}

int GltfBuilder::AddNode(const std::string& name, int mesh, engine::Vec3 position) {
  // The position is mirrored like the vertices: x = 2 is written as -2.
  doc["nodes"].push_back({{"name", name}, {"mesh", mesh}, {"translation", {-position.x, position.y, position.z}}});
  const int index = static_cast<int>(doc["nodes"].size() - 1);
  // Each node is listed as a root of scene 0, so positions do not add up between nodes.
  doc["scenes"][0]["nodes"].push_back(index);
  return index;
}

std::vector<std::uint8_t> GltfBuilder::Glb() const {
  // Works on a copy, so `doc` is unchanged and more can be added after a call.
  nlohmann::json d = doc;
  if (bin.empty()) d.erase("buffers");  // a binary with no data has no buffer
  // The JSON is padded with spaces, which a parser skips; zero bytes would be an error there.
  std::string json = d.dump();
  while (json.size() % 4) json.push_back(' ');
  std::vector<std::uint8_t> chunk = bin;
  Pad(chunk, 0);
  std::vector<std::uint8_t> out;
  Append32(out, 0x46546C67);  // "glTF"
  Append32(out, 2);
  // The file header is 12 bytes and each chunk header 8. With 400 bytes of JSON and 96 of data the
  // total is 12 + 8 + 400 + 8 + 96 = 524; without data it is 420.
  Append32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + (chunk.empty() ? 0 : 8 + chunk.size())));
  Append32(out, static_cast<std::uint32_t>(json.size()));
  Append32(out, 0x4E4F534A);  // "JSON"
  out.insert(out.end(), json.begin(), json.end());
  if (!chunk.empty()) {
    Append32(out, static_cast<std::uint32_t>(chunk.size()));
    Append32(out, 0x004E4942);  // "BIN\0"
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

void GltfBuilder::Write(const std::filesystem::path& file) const {
  std::filesystem::create_directories(file.parent_path());
  const std::vector<std::uint8_t> bytes = Glb();
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A stream that could not be opened ignores the write and stays failed, so this catches that
  // case too.
  if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

}  // namespace testsupport
