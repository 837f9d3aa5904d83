// glTF models as the exporter writes them: named parts with their materials
// and textures, placed by their nodes; and every way a model file can be
// broken, each rejected with the file and the fault, also when a scene
// names it.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/geometry/Model.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Picture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GltfBuilder.h"

namespace {

using engine::Mesh;
using engine::Model;
using engine::PrimitiveShape;
using engine::Vec3;
using testsupport::GltfBuilder;

// A chest: a box body with an embedded red texture and a lid placed above
// it that glows and blends.
GltfBuilder Chest() {
  // Built from the bottom up, because each Add returns the index that the next step takes: image,
  // material, mesh, node. The lid's node lifts it to y 0.5, the height of the box's top face.
  GltfBuilder b;
  const int red = b.AddImage(testsupport::Png(4, 4, {200, 20, 20, 255}));
  const int wood = b.AddMaterial({1, 1, 1, 1}, {0, 0, 0}, red);
  // The colour factors are linear light: 0.2140 becomes about 0.5 in sRGB (1.055 * 0.2140^(1/2.4)
  // - 0.055), the value the reading test expects. Alpha is not converted and stays 0.5. The -1
  // stands for no texture.
  const int glow = b.AddMaterial({0.2140f, 0.2140f, 0.2140f, 0.5f}, {1, 0, 0}, -1, "BLEND");
  b.AddNode("ChestBody", b.AddMesh("Body", *Mesh::Primitive(PrimitiveShape::Box), wood));
  b.AddNode("ChestLid", b.AddMesh("Lid", *Mesh::Primitive(PrimitiveShape::Plane), glow), {0, 0.5f, 0});
  return b;
}

// The stream closes on return, so the caller can load the file at once.
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(Model, ReadsPartsMaterialsTexturesAndPlacements) {
  testsupport::TempDir dir;
  Chest().Write(dir.path() / "chest.glb");
  auto model = Model::Load(dir.path() / "chest.glb");

  ASSERT_EQ(model->parts.size(), 2u);
  const Model::Part* body = model->FindPart("Body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(model->FindPart("ChestLid"), &model->parts[1]) << "a part is found by its node's name too";
  EXPECT_EQ(model->FindPart("Drawer"), nullptr);

  // The box comes back as it went in: same corners, same winding, same normals.
  const Mesh& box = *Mesh::Primitive(PrimitiveShape::Box);
  const Mesh& read = *body->primitives.at(0).mesh;
  ASSERT_EQ(read.positions.size(), box.positions.size());
  ASSERT_EQ(read.indices, box.indices);
  for (size_t i = 0; i < box.positions.size(); ++i) {
    EXPECT_NEAR(glm::distance(read.positions[i], box.positions[i]), 0.f, 1e-6f) << i;
    EXPECT_NEAR(glm::distance(read.normals[i], box.normals[i]), 0.f, 1e-6f) << i;
    EXPECT_EQ(read.uvs[i], box.uvs[i]) << i;
  }

  const engine::Material& wood = *body->primitives[0].material;
  ASSERT_NE(wood.picture, nullptr);
  // The order matters here: width() must be answered without decoding, and pixels() comes after
  // the decoded() check because it triggers the decoding.
  EXPECT_EQ(wood.picture->width(), 4);
  EXPECT_FALSE(wood.picture->decoded()) << "a texture is decoded when a renderer asks for its pixels, not at load";
  EXPECT_EQ(wood.picture->pixels()[0], 200);
  EXPECT_FALSE(wood.blend);
  const engine::Material& glow = *model->FindPart("Lid")->primitives.at(0).material;
  EXPECT_TRUE(glow.blend);
  EXPECT_NEAR(glow.color.r, 0.5f, 0.01f) << "linear factors are stored as seen";
  EXPECT_FLOAT_EQ(glow.color.a, 0.5f);
  EXPECT_FLOAT_EQ(glow.emission.r, 1.f);
  EXPECT_EQ(glow.picture, nullptr);

  // The lid's node lifts it; the whole model spans body and lid.
  ASSERT_EQ(model->placements.size(), 2u);
  // Column 3 of a glm matrix holds the translation.
  EXPECT_EQ(Vec3(model->placements[1].pose[3]), Vec3(0, 0.5f, 0));
  Vec3 lo, hi;
  model->Bounds(lo, hi);
  // The box reaches from -0.5 to 0.5 on each axis and the lifted lid lies in its top face, so the
  // box alone fixes both corners.
  EXPECT_EQ(lo, Vec3(-0.5f));
  EXPECT_EQ(hi, Vec3(0.5f));
  // An empty name asks for all parts merged into one mesh: the box's indices plus 6 for the
  // plane's two triangles.
  EXPECT_EQ(model->MeshOf("")->indices.size(), box.indices.size() + 6);
}

TEST(Model, ModelsEmbeddingTheSameImageShareOneDecodedPicture) {
  testsupport::TempDir dir;
  // Each board goes into a file of its own, so any sharing between them must come from the image's
  // content and not from its path.
  auto board = [&](const char* name, std::uint8_t green) {
    GltfBuilder b;
    b.AddMesh("Board", *Mesh::Primitive(PrimitiveShape::Plane),
              b.AddMaterial({1, 1, 1, 1}, {}, b.AddImage(testsupport::Png(2, 2, {0, green, 0, 255}))));
    b.Write(dir.path() / name);
    return Model::Load(dir.path() / name);
  };
  auto picture = [](const std::shared_ptr<Model>& m) { return m->parts.at(0).primitives.at(0).material->picture; };
  // All three models stay alive through the comparisons, so equal pointers mean one shared picture
  // and not a reused address.
  auto first = board("a.glb", 255);
  auto same = board("b.glb", 255);
  auto other = board("c.glb", 128);
  EXPECT_EQ(picture(first), picture(same));
  EXPECT_NE(picture(first), picture(other));
  EXPECT_EQ(picture(other)->pixels()[1], 128);
}

TEST(Model, ATextureMayBeAPictureBesideTheModel) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() / "textures");
  WriteBytes(dir.path() / "textures" / "green.png", testsupport::Png(2, 2, {0, 255, 0, 255}));
  GltfBuilder b;
  // The image name is resolved from the folder of the model file, here to the picture written
  // above.
  b.AddMesh("Board", *Mesh::Primitive(PrimitiveShape::Plane), b.AddMaterial({1, 1, 1, 1}, {}, b.AddImage("textures/green.png")));
  b.Write(dir.path() / "board.glb");
  auto model = Model::Load(dir.path() / "board.glb");
  const auto& picture = model->parts.at(0).primitives.at(0).material->picture;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->pixels()[1], 255);
  EXPECT_EQ(model->placements.size(), 1u) << "a part no node places stands at the origin";
}

// Each row writes a file in its own way and gives a fragment of the message expected for it. The
// rows that edit the chest's document or buffer change a single value, so the rest of the model
// stays sound and the message can be tied to that change.
TEST(Model, BrokenFilesAreRejectedWithTheirFault) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> write;
    const char* reason;
  } cases[] = {
      {"missing", [](const auto&) {}, "no such file"},
      {"truncated",
       [](const auto& f) {
         // Half the bytes fall short of the total length stated in the binary's header.
         auto bytes = Chest().Glb();
         bytes.resize(bytes.size() / 2);
         WriteBytes(f, bytes);
       },
       "not a valid glTF binary"},
      {"not glTF", [](const auto& f) { WriteBytes(f, {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}); },
       "not a valid glTF binary"},
      {"no mesh",
       [](const auto& f) {
         GltfBuilder b;
         b.Write(f);
       },
       "holds no mesh"},
      {"a missing texture",
       [](const auto& f) {
         GltfBuilder b;
         b.AddMesh("Board", *Mesh::Primitive(PrimitiveShape::Plane), b.AddMaterial({1, 1, 1, 1}, {}, b.AddImage("gone.png")));
         b.Write(f);
       },
       "texture image 'gone.png' is missing"},
      {"a texture that is no picture",
       [](const auto& f) {
         GltfBuilder b;
         // Pixels are decoded later, on demand, but an image that can never be decoded must
         // already fail the load.
         b.AddMesh("Board", *Mesh::Primitive(PrimitiveShape::Plane),
                   b.AddMaterial({1, 1, 1, 1}, {}, b.AddImage(std::vector<std::uint8_t>(64, 7))));
         b.Write(f);
       },
       "cannot be decoded"},
      {"an index past the vertices",
       [](const auto& f) {
         GltfBuilder b = Chest();
         // The body's indices are accessor 3; its first index is the first
         // word of their view.
         const size_t at = b.doc["bufferViews"][b.doc["accessors"][3]["bufferView"].get<int>()]["byteOffset"];
         // This replaces only the lowest byte of a little-endian index. The old value was below
         // 24, so its higher bytes are zero and the index now reads as exactly 99.
         b.bin[at] = 99;
         b.Write(f);
       },
       "index 99 is past the last of 24 vertices"},
      {"an accessor that does not exist",
       [](const auto& f) {
         GltfBuilder b = Chest();
         // The chest has far fewer than 43 accessors, so 42 names none of them.
         b.doc["meshes"][0]["primitives"][0]["indices"] = 42;
         b.Write(f);
       },
       "accessor out of bounds"},
      {"a material that does not exist",
       [](const auto& f) {
         GltfBuilder b = Chest();
         // Mesh 1 is the lid; the chest has only materials 0 and 1.
         b.doc["meshes"][1]["primitives"][0]["material"] = 9;
         b.Write(f);
       },
       "material 9 does not exist"},
      {"nodes in a cycle",
       [](const auto& f) {
         GltfBuilder b = Chest();
         // The braces make a one-entry array, so node 0 becomes its own child. Walking it would
         // never end without the depth limit that the message reports.
         b.doc["nodes"][0]["children"] = {0};
         b.Write(f);
       },
       "nest too deep"},
      {"an accessor past its buffer",
       [](const auto& f) {
         GltfBuilder b = Chest();
         // The count grows while the data stays as it was, so the reader must compare the
         // accessor's extent with its buffer before touching any element.
         b.doc["accessors"][0]["count"] = 1000;
         b.Write(f);
       },
       "reaches past the end of its buffer"},
  };
  for (const Case& c : cases) {
    // A new folder for each row keeps one row's file from being found by another, which the
    // missing-file row depends on.
    testsupport::TempDir dir;
    const auto file = dir.path() / "broken.glb";
    c.write(file);
    try {
      Model::Load(file);
      // Reached only when the load did not throw. The failure is not fatal, so the remaining rows
      // still run.
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const std::runtime_error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(file.string()), std::string::npos) << c.name << ": " << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << c.name << ": " << what;
    }
  }
}

// A scene names models as resources: a broken one, or a part the model does
// not have, rejects the whole scene with the reason; a sound one draws.
TEST(Model, ScenesNamingBrokenModelsOrMissingPartsAreRejected) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() / "models");
  Chest().Write(dir.path() / "models" / "chest.glb");
  auto half = Chest().Glb();
  // Forty bytes hold the 12-byte file header, the 8-byte chunk header and just 20 bytes of the
  // JSON.
  half.resize(40);
  WriteBytes(dir.path() / "models" / "torn.glb", half);

  // Two rows give the part before the model, so a part name can be checked only once both fields
  // are known, whatever their order. The message for a missing part lists the parts by mesh name,
  // Body and Lid, not by node name.
  struct Case {
    const char* renderer;
    const char* error;  // empty: loads
  } cases[] = {
      {R"({"type": "MeshRenderer", "model": "models/chest"})", ""},
      {R"({"type": "MeshRenderer", "model": "models/chest", "part": "Lid"})", ""},
      {R"({"type": "MeshRenderer", "part": "ChestBody", "model": "models/chest"})", ""},
      {R"({"type": "MeshRenderer", "model": "models/torn"})", "torn.glb: not a valid glTF binary"},
      {R"({"type": "MeshRenderer", "model": "models/chest", "part": "Drawer"})",
       "MeshRenderer.part: model 'models/chest' has no part 'Drawer' (its parts: Body, Lid)"},
      {R"({"type": "MeshCollider", "part": "Drawer", "model": "models/chest"})", "has no part 'Drawer'"},
      {R"({"type": "MeshRenderer", "model": "models/absent"})", "no resource 'models/absent'"},
  };
  for (const Case& c : cases) {
    // Each row gets its own engine, so no scene or resource loaded by an earlier row can affect
    // its result.
    auto engine = testsupport::MakeEngine("geometry");
    // With this root, models/chest resolves to the chest.glb written above.
    engine->resources().AddRoot(dir.path());
    const auto scene = dir.path() / "Room.json";
    // The temporary stream closes at the end of the statement, so the scene file is complete
    // before LoadNow reads it.
    std::ofstream(scene) << R"({"objects": [{"name": "Chest", "components": [)" << c.renderer << "]}]}";
    engine::LogCapture log;
    const std::string error = engine->scenes().LoadNow(scene.string());
    if (*c.error == 0) {
      EXPECT_EQ(error, "") << c.renderer;
      continue;
    }
    EXPECT_NE(error.find("Room.json: Chest: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// What a renderer with a model hands to drawing and to colliders: each part
// at its placement, or one part alone in the object's frame.
TEST(Model, ARendererDrawsTheWholeModelOrOnePart) {
  testsupport::TempDir dir;
  Chest().Write(dir.path() / "chest.glb");
  auto model = Model::Load(dir.path() / "chest.glb");
  // These renderers belong to no scene object; setting a model and a part is enough to list their
  // pieces.
  engine::MeshRenderer whole, lid;
  whole.SetModel(model);
  lid.SetModel(model);
  lid.SetPart("Lid");
  // Pieces are copied out of the callback and their pose pointers are read afterwards, so a pose
  // must outlive the ForEachPiece call.
  std::vector<engine::MeshRenderer::Piece> pieces;
  whole.ForEachPiece([&](const engine::MeshRenderer::Piece& p) { pieces.push_back(p); });
  ASSERT_EQ(pieces.size(), 2u);
  ASSERT_NE(pieces[1].pose, nullptr);
  EXPECT_EQ(Vec3((*pieces[1].pose)[3]), Vec3(0, 0.5f, 0));
  EXPECT_TRUE(pieces[1].material->blend);
  // This compares the meshes by identity: the renderer hands out the model's own merged mesh, and
  // MeshOf must return the same one on repeated calls.
  EXPECT_EQ(whole.DrawnMesh(), model->MeshOf(""));

  pieces.clear();
  lid.ForEachPiece([&](const engine::MeshRenderer::Piece& p) { pieces.push_back(p); });
  ASSERT_EQ(pieces.size(), 1u);
  // A null pose means no placement, so the 0.5 lift of the lid's node must not show up here.
  EXPECT_EQ(pieces[0].pose, nullptr);
  EXPECT_EQ(lid.DrawnMesh(), model->MeshOf("Lid"));

  engine::MeshRenderer tinted;
  tinted.SetModel(model);
  // A material set on the renderer takes the place of the model's own on each piece, the wooden
  // body and the glowing lid alike.
  tinted.material = std::make_shared<engine::Material>();
  tinted.ForEachPiece([&](const engine::MeshRenderer::Piece& p) { EXPECT_EQ(p.material, tinted.material); });
}

}  // namespace
