/*
 * Finds the .glb models under the resource roots and draws them one after another into a single
 * grid picture. One stage of model, floor, camera, torch and label is built once in the active
 * scene; for each path it is posed anew, a few frames run, and one captured frame is shrunk into
 * the path's cell. A path that fails to load or to be captured adds a line to the failures and
 * leaves its cell black, and the loop goes on.
 */
#include "tools/contactsheet/ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/geometry/Model.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace contactsheet {
namespace {
namespace fs = std::filesystem;
using engine::Vec3;

// One model's stage: the model on a floor, the camera and its torch, a label.
struct Stage {
  engine::MeshRenderer* model;
  engine::SceneObject* floor;
  engine::SceneObject* camera;
  engine::Light* torch;
  engine::Text* label;
};

Stage Build(engine::Scene& scene) {
  Stage s;
  s.model = &scene.CreateObject("Model").AddComponent<engine::MeshRenderer>();
  s.floor = &scene.CreateObject("Floor");
  auto& floor = s.floor->AddComponent<engine::MeshRenderer>();
  floor.shape = engine::PrimitiveShape::Plane;
  floor.color = {0.35f, 0.33f, 0.3f, 1.f};
  floor.castShadows = false;
  s.camera = &scene.CreateObject("Camera");
  s.camera->SetTag("MainCamera");
  auto& camera = s.camera->AddComponent<engine::Camera>();
  // Pose works out its distance from half this angle, 20 degrees, so the two must change together.
  camera.fieldOfView = 40.f;
  camera.nearClipPlane = 0.02f;
  camera.backgroundColor = {0.03f, 0.03f, 0.04f, 1.f};
  auto& torch = s.camera->CreateChild("Torch");
  // As a child of the camera the torch follows every Pose. It sits a little aside, since a light
  // exactly at the eye would hide its shadows behind the model.
  torch.transform().SetLocalPosition({0.15f, 0.1f, 0.f});
  s.torch = &torch.AddComponent<engine::Light>();
  s.torch->lightType = engine::LightType::Spot;
  s.torch->color = {1.f, 0.92f, 0.8f, 1.f};
  s.torch->spotAngle = 45.f;
  s.torch->shadows = true;

  auto& canvas = scene.CreateObject("Labels");
  canvas.AddComponent<engine::Canvas>();
  auto& label = canvas.CreateChild("Label");
  auto& layout = label.AddComponent<engine::RectLayout>();
  // Both anchors lie on the bottom edge, one at each side, so the label spans the whole width and
  // its size adds only height; the offset lifts it 10 units off the edge.
  layout.anchorMin = {0.f, 1.f};
  layout.anchorMax = {1.f, 1.f};
  layout.pivot = {0.5f, 1.f};
  layout.size = {0.f, 120.f};
  layout.offset = {0.f, -10.f};
  s.label = &label.AddComponent<engine::Text>();
  s.label->fontSize = 72.f;
  s.label->alignment = engine::TextAlignment::Bottom;
  return s;
}

// Frames `model`: the camera backs off until its bounding sphere fits the
// narrower half of the view, and the torch reaches well past it.
void Pose(Stage& s, const std::shared_ptr<engine::Model>& model, const std::string& path) {
  s.model->SetModel(model);
  s.label->text = path;
  Vec3 lo, hi;
  model->Bounds(lo, hi);
  const Vec3 centre = (lo + hi) * 0.5f;
  // The floor of 0.01 keeps the camera distance and the floor's scale above zero for a model
  // without extent.
  const float radius = std::max(glm::length(hi - lo) * 0.5f, 0.01f);
  s.floor->transform().SetLocalPosition({centre.x, lo.y, centre.z});
  s.floor->transform().SetLocalScale(Vec3(radius * 12.f));
  // A sphere touches the edge of a cone of half angle 20 degrees at radius / sin(20); the 1.1
  // leaves a margin. A radius of 1 gives about 3.2, and a torch range of about 9.6.
  const float distance = radius / std::sin(glm::radians(20.f)) * 1.1f;
  const Vec3 from = glm::normalize(Vec3(0.45f, 0.4f, 1.f));
  s.camera->transform().SetLocalPosition(centre + from * distance);
  s.camera->transform().SetLocalRotation(glm::quatLookAtLH(-from, Vec3(0, 1, 0)));
  s.torch->range = distance * 3.f;
  s.torch->intensity = 5.f;  // its fall-off is relative to its range
}

// Box-filters `shot` into the cell at (x0, y0) of `sheet`.
void Blit(const engine::Screenshot& shot, engine::Screenshot& sheet, int x0, int y0, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The source pixels this cell pixel covers: with a shot 1280 wide and a cell 320 wide, x = 1
      // averages columns 4 to 7. The max keeps at least one pixel when the shot is smaller than
      // the cell.
      const int sx0 = x * shot.width / w, sx1 = std::max(sx0 + 1, (x + 1) * shot.width / w);
      const int sy0 = y * shot.height / h, sy1 = std::max(sy0 + 1, (y + 1) * shot.height / h);
      int sum[3] = {0, 0, 0}, n = 0;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx, ++n) {
          const engine::Color32 c = shot.At(sx, sy);
          sum[0] += c.r;
          sum[1] += c.g;
          sum[2] += c.b;
        }
      std::uint8_t* p = &sheet.rgba[(static_cast<size_t>(y0 + y) * static_cast<size_t>(sheet.width) +
                                     static_cast<size_t>(x0 + x)) * 4];
      for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(sum[k] / std::max(n, 1));
      p[3] = 255;
    }
}

}  // namespace

std::vector<std::string> ModelPaths(const engine::ResourceCache& resources) {
  std::vector<std::string> out;
  for (const fs::path& root : resources.roots()) {
    // With an error code, a root that has no models folder is skipped instead of throwing.
    std::error_code ec;
    if (!fs::is_directory(root / "models", ec)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / "models")) {
      if (!entry.is_regular_file() || entry.path().extension() != ".glb") continue;
      const fs::path rel = fs::relative(entry.path(), root);
      // Relative to its root and without extension: models/animals/cat.glb becomes
      // models/animals/cat, with forward slashes on every platform.
      out.push_back((rel.parent_path() / rel.stem()).generic_string());
    }
  }
  std::sort(out.begin(), out.end());
  // Needs the sort before it, as unique drops only neighbours; a path found under two roots gets
  // one cell.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

Sheet Render(engine::Engine& e, engine::GlRenderer& gl, const std::vector<std::string>& paths, const Layout& layout) {
  engine::QualitySettings::SetLevel(static_cast<int>(engine::QualitySettings::names().size()) - 1, true);
  engine::RenderSettings::SetAmbientLight({0.12f, 0.12f, 0.14f, 1.f});
  Stage stage = Build(e.scenes().active());

  Sheet sheet;
  const int columns = std::max(1, layout.columns);
  // Rounds up: 7 paths in 5 columns give (7 + 4) / 5 = 2 rows. No paths give no rows and an empty
  // picture.
  const int rows = (static_cast<int>(paths.size()) + columns - 1) / columns;
  engine::Screenshot& picture = sheet.picture;
  picture.width = columns * layout.cellWidth;
  picture.height = rows * layout.cellHeight;
  picture.rgba.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4, 0);
  for (size_t a = 3; a < picture.rgba.size(); a += 4) picture.rgba[a] = 255;  // opaque black
  for (size_t i = 0; i < paths.size(); ++i) {
    auto model = e.resources().Load<engine::Model>(paths[i]);
    if (!model) {
      const std::string fault = e.resources().Failure(paths[i]);
      sheet.failures.push_back(paths[i] + ": " + (fault.empty() ? "not a model" : fault));
      continue;
    }
    Pose(stage, model, paths[i]);
    // The new pose runs for two frames before the capture is requested; the request must come
    // before the third frame, which is the one read back.
    e.Frames(2);
    gl.RequestCapture();
    e.Frames(1);
    const std::optional<engine::Screenshot> shot = gl.TakeCapture();
    if (!shot) {
      sheet.failures.push_back(paths[i] + ": its frame could not be read");
      continue;
    }
    // The cell follows from the index in paths, not from a count of successes, so a failed model
    // does not shift the later ones. Index 6 in 5 columns is column 1, row 1.
    const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    Blit(*shot, picture, column * layout.cellWidth, row * layout.cellHeight, layout.cellWidth, layout.cellHeight);
  }
  return sheet;
}

}  // namespace contactsheet
