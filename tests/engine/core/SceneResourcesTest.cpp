// Resources a scene names (a clip, a picture, a material, an animator
// controller) that are missing or broken: the scene is rejected whole, and
// the message names the scene file, the object, the field, the resource and,
// for a broken one, its file and what is wrong with it.
#include <gtest/gtest.h>

#include <fstream>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace {
using namespace std::literals;

struct ResourceCase {
  const char* name;
  const char* component;  // the component and its field naming "kind/bad"
  const char* file;       // what lies at resources/kind/bad.*, if anything
  std::string_view bytes;
  const char* error;  // must appear in the message besides the scene file and "Room: "
};

void PrintTo(const ResourceCase& c, std::ostream* os) { *os << c.name; }

const ResourceCase kCases[] = {
    {"ClipMissing", R"({"type": "AudioSource", "clip": "audio/bad"})", nullptr, "",
     "AudioSource.clip: no resource 'audio/bad'"},
    {"ClipNotASound", R"({"type": "AudioSource", "clip": "audio/bad"})", "audio/bad.wav", "RIFF\x04\0\0\0WAVEjunk"sv,
     "audio/bad.wav: not a WAV file SDL can read"},
    {"PictureMissing", R"({"type": "Image", "picture": "ui/bad"})", nullptr, "",
     "Image.picture: no resource 'ui/bad'"},
    {"PictureNotAPicture", R"({"type": "Image", "picture": "ui/bad"})", "ui/bad.png", "\x89PNG\r\n\x1a\n cut short",
     "ui/bad.png: not a picture"},
    {"MaterialMissing", R"({"type": "MeshRenderer", "material": "material/bad"})", nullptr, "",
     "MeshRenderer.material: no resource 'material/bad'"},
    {"MaterialBroken", R"({"type": "MeshRenderer", "material": "material/bad"})", "material/bad.json",
     R"({"kind": "material", "color": [1, 0)", "material/bad.json: [json.exception.parse_error"},
    {"ControllerOfTheWrongKind", R"({"type": "Animator", "controller": "anim/bad"})", "anim/bad.json",
     R"({"kind": "wardrobe"})", "anim/bad.json: unknown resource kind 'wardrobe'"},
};

class SceneResources : public testing::TestWithParam<ResourceCase> {};

TEST_P(SceneResources, MissingOrBrokenRejectTheSceneNamingFileAndReason) {
  const ResourceCase& c = GetParam();
  testsupport::TempDir dir;
  if (c.file) {
    const auto file = dir.path() / "resources" / c.file;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << c.bytes;
  }
  const auto scene = dir.path() / "Named.json";
  std::ofstream(scene) << fmt::format(R"({{"objects": [{{"name": "Room", "components": [{}]}}]}})", c.component);
  engine::EngineOptions o;
  o.content = dir.path();
  engine::Engine e(o);
  engine::LogCapture log;
  const std::string error = e.scenes().LoadNow(scene.string());
  EXPECT_NE(error.find(scene.string()), std::string::npos) << error;
  EXPECT_NE(error.find("Room: "), std::string::npos) << error;
  EXPECT_NE(error.find(c.error), std::string::npos) << error;
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), c.file ? 1u : 0u);
  e.Frames(2);  // and the engine plays on
}

INSTANTIATE_TEST_SUITE_P(Table, SceneResources, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ResourceCase>& i) { return i.param.name; });

}  // namespace
