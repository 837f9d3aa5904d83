/*
 * Reads a glTF binary into named parts and their placements, and merges their triangles on demand
 * for collision and bounds. Load lets tinygltf parse the file while ReadImage collects the
 * pictures, then Reader turns the meshes into parts, in file order, and walks the nodes to place
 * them. Geometry and node poses are mirrored in X on the way, so nothing after Reader deals with
 * glTF's frame. Faults inside the data are thrown as Fault and gain the file's name in Load. The
 * merged meshes are cached and never cleared, so parts and placements must be complete before one
 * is asked for.
 */
#include "engine/geometry/Model.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <fmt/format.h>
#include <tiny_gltf.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Picture.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The depth limit in PlaceNode does not bound the number of placements, since a node reached by
// two paths is placed twice: 14 levels of such doubling already give 16384. This limit applies to
// placements made by nodes; those Place adds for leftover parts are bounded by the number of
// parts.
constexpr size_t kMaxPlacements = 10000;

// A fault in the file: the loader adds the file's name.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class T>
const T& At(const std::vector<T>& list, int index, std::string_view what) {
  // The file's references are signed, and tinygltf uses -1 for one that is absent, so the sign is
  // tested before the cast to size_t.
  if (index < 0 || static_cast<size_t>(index) >= list.size())
    throw Fault(fmt::format("{} {} does not exist (the file has {})", what, index, list.size()));
  return list[static_cast<size_t>(index)];
}

// glTF is right-handed, the engine left-handed: mirror X.
Vec3 Mirrored(Vec3 v) { return {-v.x, v.y, v.z}; }
// Must mirror the same axis as Mirrored. It is its own inverse, which lets LocalPose put it on
// both sides of a matrix.
const Mat4 kMirror = glm::scale(Mat4(1.f), Vec3(-1.f, 1.f, 1.f));

// Factors are linear light; pictures and scene colours are stored as seen.
float Encoded(double linear) {
  // The sRGB curve: linear 0.5 becomes about 0.735. Values above 1 are clamped first, so a
  // brighter factor comes out as 1.
  const double c = std::clamp(linear, 0.0, 1.0);
  return static_cast<float>(c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055);
}

// The bytes of accessor `index`, checked to lie inside its buffer.
struct View {
  // Points at the first element inside the tinygltf buffer and owns nothing, so the parsed model
  // must outlive the view.
  const unsigned char* data;
  // Bytes from one element to the next, which exceeds the element's size when attributes are
  // interleaved.
  size_t stride;
  size_t count;
  int componentType;
  int components;
  bool normalized;
};

// Follows accessor, buffer view and buffer, checking each index on the way, and returns where the
// elements lie. It does not judge whether the component type suits the caller; ReadVectors and
// ReadIndices do that.
View AccessorView(const tinygltf::Model& m, int index, std::string_view what) {
  const tinygltf::Accessor& a = At(m.accessors, index, "accessor");
  if (a.sparse.isSparse) throw Fault(fmt::format("{}: sparse accessors are not supported", what));
  const tinygltf::BufferView& bv = At(m.bufferViews, a.bufferView, "buffer view");
  const tinygltf::Buffer& buffer = At(m.buffers, bv.buffer, "buffer");
  const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  if (componentSize <= 0 || components <= 0) throw Fault(fmt::format("{}: accessor {} has no known type", what, index));
  const size_t element = static_cast<size_t>(componentSize) * static_cast<size_t>(components);
  // A stride of 0 in the file means the elements are packed with no gap.
  const size_t stride = bv.byteStride ? bv.byteStride : element;
  // The last element needs its own size, not a whole stride: ten 12-byte elements at stride 32 end
  // at 32 * 9 + 12 = 300, not 320. An empty accessor is handled apart because count - 1 would wrap
  // around.
  const size_t end = a.count == 0 ? 0 : a.byteOffset + stride * (a.count - 1) + element;
  if (bv.byteOffset > buffer.data.size() || bv.byteLength > buffer.data.size() - bv.byteOffset ||
      end > bv.byteLength)
    throw Fault(fmt::format("{}: accessor {} reaches past the end of its buffer", what, index));
  return {buffer.data.data() + bv.byteOffset + a.byteOffset, stride, a.count, a.componentType, components,
          a.normalized};
}

// Values are copied out with memcpy because the bytes need not be aligned for their type. A
// normalised byte maps 0 to 255 onto 0 to 1, so 128 reads as about 0.502. ReadVectors has already
// refused the types that would reach the default case.
float Component(const View& v, size_t i, int c) {
  const unsigned char* p = v.data + v.stride * i;
  switch (v.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float f;
      std::memcpy(&f, p + 4 * c, 4);
      return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return p[c] / (v.normalized ? 255.f : 1.f);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      std::uint16_t s;
      std::memcpy(&s, p + 2 * c, 2);
      return s / (v.normalized ? 65535.f : 1.f);
    }
    default:
      return 0.f;
  }
}

// N must be the number of components in V. With floatOnly false, normalised bytes and shorts are
// accepted too, as texture coordinates may use them; plain integers are refused either way. The
// caller compares the resulting count with the number of positions.
template <class V, int N>
std::vector<V> ReadVectors(const tinygltf::Model& m, int accessor, std::string_view what, bool floatOnly) {
  const View v = AccessorView(m, accessor, what);
  const bool fits = v.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
                    (!floatOnly && v.normalized &&
                     (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                      v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT));
  if (v.components != N || !fits) throw Fault(fmt::format("{} are not {}-component floats", what, N));
  std::vector<V> out(v.count);
  for (size_t i = 0; i < v.count; ++i)
    for (int c = 0; c < N; ++c) out[i][c] = Component(v, i, c);
  return out;
}

// Widens 8-, 16- and 32-bit indices to 32 bits. Each one is checked against the vertex count here,
// so the code that later uses them to look up positions does not test them again.
std::vector<std::uint32_t> ReadIndices(const tinygltf::Model& m, int accessor, size_t vertices) {
  const View v = AccessorView(m, accessor, "indices");
  if (v.components != 1) throw Fault("indices are not scalars");
  std::vector<std::uint32_t> out(v.count);
  for (size_t i = 0; i < v.count; ++i) {
    const unsigned char* p = v.data + v.stride * i;
    std::uint32_t index = 0;
    switch (v.componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        index = *p;
        break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t s;
        std::memcpy(&s, p, 2);
        index = s;
        break;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        std::memcpy(&index, p, 4);
        break;
      default:
        throw Fault("indices are not unsigned integers");
    }
    if (index >= vertices) throw Fault(fmt::format("index {} is past the last of {} vertices", index, vertices));
    out[i] = index;
  }
  return out;
}

// Pictures by the hash of their encoded bytes: the house's models embed the
// same few textures (one wood for every piece of furniture), each kept once
// while any model holds it. A picture keeps its bytes encoded until a
// renderer asks for its pixels (Picture.h), so a run without one never
// decodes them.
std::unordered_multimap<size_t, std::weak_ptr<const Picture>>& SharedPictures() {
  // One table serves all loads. It holds weak pointers, so it does not keep a picture alive, and
  // it is a multimap so that different pictures whose hashes collide can both stay.
  static std::unordered_multimap<size_t, std::weak_ptr<const Picture>> pictures;
  return pictures;
}

std::shared_ptr<const Picture> Shared(const unsigned char* bytes, int size, std::string* err,
                                      const tinygltf::Image& image) {
  auto& shared = SharedPictures();
  // Entries of pictures that no model holds any more are dropped first, or the table would grow
  // with every texture ever loaded.
  std::erase_if(shared, [](const auto& entry) { return entry.second.expired(); });
  const std::string_view wanted(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  const size_t key = std::hash<std::string_view>()(wanted);
  for (auto [it, end] = shared.equal_range(key); it != end; ++it) {
    // Locking keeps the picture alive during the comparison. Equal hashes do not prove equal
    // contents, so the size and then the bytes are compared before it is shared.
    auto picture = it->second.lock();
    if (picture && picture->encoded().size() == wanted.size() &&
        std::memcmp(picture->encoded().data(), bytes, wanted.size()) == 0)
      return picture;
  }
  std::shared_ptr<const Picture> picture;
  // A failure becomes text in err and a null result, because the image callback reports to
  // tinygltf through those and not through exceptions.
  try {
    picture = Picture::FromEncoded(std::vector<std::uint8_t>(bytes, bytes + size));
  } catch (const std::runtime_error& e) {
    if (err) *err += fmt::format("image '{}' cannot be decoded ({})", image.name.empty() ? image.uri : image.name,
                                 e.what());
    return nullptr;
  }
  shared.emplace(key, picture);
  return picture;
}

// Reads every image of the file into `pictures` (by image index; user
// data), sharing what an earlier file read. An image that could not be read
// (a file beside the model that is not there) is left empty; the material
// that uses it says so.
bool ReadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void* pictures) {
  std::shared_ptr<const Picture> picture = Shared(bytes, size, err, *image);
  if (!picture) return false;
  // Describes the picture as four channels of 8 bits but copies no pixels into the tinygltf image;
  // the Picture in the list is what the materials use.
  image->width = picture->width();
  image->height = picture->height();
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  auto& list = *static_cast<std::vector<std::shared_ptr<const Picture>>*>(pictures);
  if (index >= 0) {
    // The list grows to reach the index, so an image skipped earlier leaves a null entry and the
    // later ones keep their own numbers.
    if (list.size() <= static_cast<size_t>(index)) list.resize(static_cast<size_t>(index) + 1);
    list[static_cast<size_t>(index)] = std::move(picture);
  }
  return true;
}

// Converts one parsed file into a Model. It keeps a reference to the tinygltf model, which must
// outlive it, and caches materials by index so that primitives with the same material share one
// object.
class Reader {
  const tinygltf::Model& m_;
  std::vector<std::shared_ptr<const Picture>> pictures_;  // by image index, as ReadImage left them
  std::vector<std::shared_ptr<const Material>> materials_;

 public:
  Reader(const tinygltf::Model& m, std::vector<std::shared_ptr<const Picture>> pictures)
      : m_(m), pictures_(std::move(pictures)), materials_(m.materials.size()) {
    // Gives every image of the file an entry, null if it was not read, so an image index that
    // passes At is valid here too.
    pictures_.resize(m.images.size());
  }

  void Read(Model& out) {
    if (m_.meshes.empty()) throw Fault("it holds no mesh");
    // Part i is mesh i of the file. Placements rely on this, using a node's mesh number directly
    // as the part number.
    for (size_t i = 0; i < m_.meshes.size(); ++i) out.parts.push_back(ReadPart(static_cast<int>(i)));
    Place(out);
  }

 private:
  // Goes from texture to image to picture. A texture without an image has source -1 and fails in
  // At; an image that was never read shows up as a null picture. Either way the model is refused
  // instead of being drawn without its texture.
  std::shared_ptr<const Picture> PictureOf(int textureIndex) {
    const tinygltf::Texture& texture = At(m_.textures, textureIndex, "texture");
    const int source = texture.source;
    const tinygltf::Image& image = At(m_.images, source, "image");
    const auto& picture = pictures_[static_cast<size_t>(source)];
    if (!picture || picture->width() <= 0 || picture->height() <= 0)
      throw Fault(fmt::format("texture image '{}' is missing", image.uri.empty() ? image.name : image.uri));
    return picture;
  }

  std::shared_ptr<const Material> MaterialOf(int index) {
    if (index < 0) return Material::Default();
    const tinygltf::Material& source = At(m_.materials, index, "material");
    // A reference to the cache entry, filled by the assignment at the end. If a texture fault is
    // thrown before that, the entry stays null.
    auto& material = materials_[static_cast<size_t>(index)];
    if (material) return material;
    auto made = std::make_shared<Material>();
    const std::vector<double>& base = source.pbrMetallicRoughness.baseColorFactor;
    // Alpha is coverage and not light, so it is copied without the colour curve.
    if (base.size() == 4) made->color = {Encoded(base[0]), Encoded(base[1]), Encoded(base[2]), static_cast<float>(base[3])};
    // The extension scales the emissive factor while it is still linear. A factor of 0.5 at
    // strength 4 gives 2, which Encoded clamps to 1.
    double strength = 1.0;
    if (auto it = source.extensions.find("KHR_materials_emissive_strength"); it != source.extensions.end())
      if (it->second.Has("emissiveStrength")) strength = it->second.Get("emissiveStrength").GetNumberAsDouble();
    const std::vector<double>& e = source.emissiveFactor;
    if (e.size() == 3)
      made->emission = {Encoded(e[0] * strength), Encoded(e[1] * strength), Encoded(e[2] * strength), 1.f};
    if (source.pbrMetallicRoughness.baseColorTexture.index >= 0)
      made->picture = PictureOf(source.pbrMetallicRoughness.baseColorTexture.index);
    // A mask is drawn as a blend: both are cut-outs over what is behind.
    made->blend = source.alphaMode == "BLEND" || source.alphaMode == "MASK";
    // An opaque material ignores the alpha in its factor: 0.3 in the file becomes 1 here.
    if (!made->blend) made->color.a = 1.f;
    material = std::move(made);
    return material;
  }

  Model::Part ReadPart(int index) {
    const tinygltf::Mesh& source = m_.meshes[static_cast<size_t>(index)];
    Model::Part part;
    // A mesh without a name gets one from its index, such as "mesh3", so that FindPart can still
    // reach it.
    part.name = source.name.empty() ? fmt::format("mesh{}", index) : source.name;
    for (size_t p = 0; p < source.primitives.size(); ++p) {
      // Adds the mesh and primitive to the message, and Load puts the file in front, so the final
      // text leads from the file down to the fault.
      try {
        part.primitives.push_back(ReadPrimitive(source.primitives[p]));
      } catch (const Fault& e) {
        throw Fault(fmt::format("mesh '{}', primitive {}: {}", part.name, p, e.what()));
      }
    }
    if (part.primitives.empty()) throw Fault(fmt::format("mesh '{}' has no primitives", part.name));
    return part;
  }

  Model::Primitive ReadPrimitive(const tinygltf::Primitive& p) {
    // Mode -1 means the file gave none, and glTF's default is a triangle list.
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) throw Fault("only triangle lists are supported");
    auto find = [&](const char* name) {
      auto it = p.attributes.find(name);
      return it == p.attributes.end() ? -1 : it->second;
    };
    const int position = find("POSITION");
    if (position < 0) throw Fault("no POSITION attribute");
    auto mesh = std::make_shared<Mesh>();
    for (Vec3 v : ReadVectors<Vec3, 3>(m_, position, "positions", true)) mesh->positions.push_back(Mirrored(v));
    const size_t n = mesh->positions.size();
    if (p.indices >= 0) {
      mesh->indices = ReadIndices(m_, p.indices, n);
    } else {
      // Without an index list the vertices are taken in order, three to a triangle.
      for (std::uint32_t i = 0; i < n; ++i) mesh->indices.push_back(i);
    }
    if (mesh->indices.size() % 3 != 0) throw Fault("the index count is not a multiple of 3");
    // Mirroring turned the faces inside out; wind them back.
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) std::swap(mesh->indices[t + 1], mesh->indices[t + 2]);
    if (const int normal = find("NORMAL"); normal >= 0) {
      for (Vec3 v : ReadVectors<Vec3, 3>(m_, normal, "normals", true)) mesh->normals.push_back(Mirrored(v));
      if (mesh->normals.size() != n) throw Fault("the normals do not match the positions");
    } else {
      // Has to come after the mirroring and the rewinding, because computed normals point wherever
      // the winding says.
      mesh->ComputeNormals();
    }
    if (const int uv = find("TEXCOORD_0"); uv >= 0) {
      mesh->uvs = ReadVectors<Vec2, 2>(m_, uv, "texture coordinates", false);
      if (mesh->uvs.size() != n) throw Fault("the texture coordinates do not match the positions");
    } else {
      // Zeros keep this list as long as the positions; Append reads positions, normals and uvs
      // with the same index.
      mesh->uvs.assign(n, Vec2(0.f));
    }
    return {std::move(mesh), MaterialOf(p.material)};
  }

  static Mat4 LocalPose(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
      Mat4 m(1.f);
      // glTF and glm both store matrices by columns, so the 16 values are copied in order.
      for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
      // Mirroring on both sides re-expresses the pose in the engine's frame: a move by (2, 0, 0)
      // becomes (-2, 0, 0) while a scale stays as it was. Between parent and child the two inner
      // mirrors cancel, so the converted poses can be multiplied down the tree.
      return kMirror * m * kMirror;
    }
    // Built as translation * rotation * scale, so a point is scaled first and moved last, as glTF
    // defines it.
    Mat4 m(1.f);
    if (node.translation.size() == 3)
      m = glm::translate(m, Vec3(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                                 static_cast<float>(node.translation[2])));
    if (node.rotation.size() == 4) {
      // glTF stores x, y, z, w, while this constructor takes w first.
      const glm::quat q(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                        static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
      m *= glm::mat4_cast(q);
    }
    if (node.scale.size() == 3)
      m = glm::scale(m, Vec3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                             static_cast<float>(node.scale[2])));
    return kMirror * m * kMirror;
  }

  // Walks the tree depth first, passing the accumulated pose down, so a node without a mesh still
  // moves its children. The depth limit ends the recursion when a node is its own descendant.
  void PlaceNode(Model& out, int index, const Mat4& parent, int depth) {
    if (depth > 64) throw Fault("the nodes nest too deep (a cycle?)");
    const tinygltf::Node& node = At(m_.nodes, index, "node");
    const Mat4 pose = parent * LocalPose(node);
    if (node.mesh >= 0) {
      // Called for its check alone: the mesh number becomes an index into the parts.
      At(m_.meshes, node.mesh, "mesh");
      // Nodes shared down a deep tree could place a part without end.
      if (out.placements.size() >= kMaxPlacements) throw Fault("its nodes place more parts than a model may have");
      out.placements.push_back({static_cast<size_t>(node.mesh), node.name, pose});
    }
    for (int child : node.children) PlaceNode(out, child, pose, depth + 1);
  }

  // The default scene's nodes, else the first scene's; a part that no node
  // places stands at the origin.
  void Place(Model& out) {
    if (!m_.scenes.empty()) {
      const int scene = m_.defaultScene >= 0 ? m_.defaultScene : 0;
      for (int node : At(m_.scenes, scene, "scene").nodes) PlaceNode(out, node, Mat4(1.f), 0);
    }
    // In a file without scenes nothing has been placed yet, so this step puts every part at the
    // origin.
    std::vector<bool> placed(out.parts.size());
    for (const Model::Placement& p : out.placements) placed[p.part] = true;
    for (size_t i = 0; i < placed.size(); ++i)
      if (!placed[i]) out.placements.push_back({i, "", Mat4(1.f)});
  }
};

// Adds `from`'s triangles to `to`, placed by `pose`.
void Append(Mesh& to, const Mesh& from, const Mat4& pose) {
  const auto base = static_cast<std::uint32_t>(to.positions.size());
  // The inverse transpose keeps normals perpendicular under uneven scaling. With a scale of (2, 1,
  // 1), the direction (1, 1, 0) becomes (0.5, 1, 0) before it is normalised.
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(pose)));
  for (size_t i = 0; i < from.positions.size(); ++i) {
    to.positions.push_back(Vec3(pose * Vec4(from.positions[i], 1.f)));
    to.normals.push_back(glm::normalize(normal * from.normals[i]));
    to.uvs.push_back(from.uvs[i]);
  }
  for (std::uint32_t i : from.indices) to.indices.push_back(base + i);
}

std::shared_ptr<Resource> LoadGlb(const fs::path& file, const nlohmann::json*) { return Model::Load(file); }

}  // namespace

std::shared_ptr<Model> Model::Load(const fs::path& file) {
  std::error_code ec;
  // With an error code the test does not throw, so a path that cannot be examined is reported as
  // missing too.
  if (!fs::is_regular_file(file, ec)) throw std::runtime_error(file.string() + ": no such file");
  tinygltf::TinyGLTF gltf;
  std::vector<std::shared_ptr<const Picture>> pictures;
  // Has to be set before the file is parsed, since tinygltf calls it for the images during the
  // load and it writes into pictures through the pointer.
  gltf.SetImageLoader(ReadImage, &pictures);
  tinygltf::Model source;
  std::string error, warning;
  if (!gltf.LoadBinaryFromFile(&source, &error, &warning, file.string())) {
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    throw std::runtime_error(fmt::format("{}: not a valid glTF binary ({})", file.string(),
                                         error.empty() ? "no reason given" : error));
  }
  auto model = std::make_shared<Model>();
  try {
    Reader(source, std::move(pictures)).Read(*model);
  } catch (const Fault& e) {
    throw std::runtime_error(fmt::format("{}: {}", file.string(), e.what()));
  }
  return model;
}

// Part names are tried before node names, so a mesh wins over a node called the same; among equal
// names the first one wins. The pointer leads into parts and holds as long as that list is not
// changed.
const Model::Part* Model::FindPart(std::string_view name) const {
  for (const Part& p : parts)
    if (p.name == name) return &p;
  for (const Placement& p : placements)
    if (!p.node.empty() && p.node == name) return &parts[p.part];
  return nullptr;
}

const std::shared_ptr<const Mesh>& Model::PartMesh(size_t part) const {
  // Has an effect on the first call; after that the size is unchanged, and references returned
  // earlier stay valid.
  partMeshes_.resize(parts.size());
  std::shared_ptr<const Mesh>& mesh = partMeshes_[part];
  if (mesh) return mesh;
  const std::vector<Primitive>& primitives = parts[part].primitives;
  // A single primitive needs no merging, so the mesh the renderer draws is shared instead of
  // copied.
  if (primitives.size() == 1) return mesh = primitives[0].mesh;
  auto merged = std::make_shared<Mesh>();
  for (const Primitive& p : primitives) Append(*merged, *p.mesh, Mat4(1.f));
  return mesh = std::move(merged);
}

std::shared_ptr<const Mesh> Model::MeshOf(std::string_view part) const {
  if (part.empty()) {
    if (!wholeMesh_) {
      auto merged = std::make_shared<Mesh>();
      // Goes by placements and not by parts: a part placed twice adds its triangles twice, each
      // time at its own pose.
      for (const Placement& p : placements) Append(*merged, *PartMesh(p.part), p.pose);
      wholeMesh_ = std::move(merged);
    }
    return wholeMesh_;
  }
  const Part* p = FindPart(part);
  // FindPart returns a pointer into parts, so the distance from the start is the part's index.
  return p ? PartMesh(static_cast<size_t>(p - parts.data())) : nullptr;
}

void Model::CheckPart(std::string_view part) const {
  if (part.empty() || FindPart(part)) return;
  std::string names;
  for (const Part& p : parts) names += (names.empty() ? "" : ", ") + p.name;
  throw LoadError(fmt::format("model '{}' has no part '{}' (its parts: {})", path(), part, names));
}

void Model::Bounds(Vec3& min, Vec3& max) const { MeshOf("")->Bounds(min, max); }

// Checks before assigning, so a throw leaves the old model and part in place. To move to a model
// that lacks the current part, set the part to empty first, then the model, then the new part. A
// null model is accepted and keeps the part's name.
void ModelPart::SetModel(std::shared_ptr<Model> model) {
  if (model) model->CheckPart(part_);
  model_ = std::move(model);
}

// Without a model the name is stored unchecked, and SetModel checks it when a model arrives.
void ModelPart::SetPart(std::string part) {
  if (model_) model_->CheckPart(part);
  part_ = std::move(part);
}

void RegisterModelResources() {
  ResourceCache::RegisterExtension(".glb", LoadGlb);
}

}  // namespace engine
