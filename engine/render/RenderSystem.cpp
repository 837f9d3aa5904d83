/*
 * Owns the renderer and the state it draws with: scene lighting, quality levels and the vertical
 * sync count. The constructor reads the project's levels, makes a renderer and gives it the
 * starting quality and sync count. After that, setters check their input before changing state,
 * SceneLoading replaces the lighting and applies a deferred quality change, and Render has
 * BuildFrame gather the loaded scenes into a RenderFrame for the renderer to draw.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleEmitter.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// The one slot shared by RegisterRenderer, which writes through the reference, and MakeRenderer.
// It is null until something registers.
RendererFactory& WindowedFactory() {
  static RendererFactory factory = nullptr;
  return factory;
}

// Falls back to a NullRenderer when the engine is headless, when no factory is registered and when
// the factory throws, so a missing display does not stop the engine. Headless is tested first and
// therefore logs nothing.
std::unique_ptr<Renderer> MakeRenderer(Engine& engine) {
  if (engine.options().headless) return std::make_unique<NullRenderer>();
  if (!WindowedFactory()) {
    Log::Warning("This build has no windowed renderer; nothing is drawn");
    return std::make_unique<NullRenderer>();
  }
  try {
    return WindowedFactory()(engine);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("The renderer could not start ({}); nothing is drawn", e.what()));
    return std::make_unique<NullRenderer>();
  }
}

template <class T, class F>
void ForEachShown(Engine& engine, F&& f) {
  for (Scene* scene : engine.scenes().loaded())
    for (T* c : scene->FindComponents<T>())
      if (c->enabled()) f(*c);
}

}  // namespace

// A later call replaces the earlier factory. The slot is read while a RenderSystem is constructed,
// so one that already exists keeps its renderer.
bool RegisterRenderer(RendererFactory factory) {
  WindowedFactory() = factory;
  return true;
}

// The built-in levels go in first so that level_ is a valid index even if the project's section is
// absent or broken. The section must be read before ApplyQuality, which passes on the level it
// selects.
RenderSystem::RenderSystem(Engine& engine)
    : engine_(engine),
      levels_(QualitySettings::BuiltInLevels()),
      level_(QualitySettings::kBuiltInDefault),
      appliedLevel_(QualitySettings::kBuiltInDefault) {
  LoadQualitySection();
  renderer_ = MakeRenderer(engine);
  renderer_->ApplyQuality(quality());
  renderer_->ApplyVSync(vSyncCount_);
}

RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Current() {
  auto* render = Engine::Current().Get<RenderSystem>();
  if (!render) throw std::logic_error("the engine has no render system");
  return *render;
}

void RenderSystem::LoadQualitySection() {
  const fs::path file = engine_.options().content / "settings" / "project.json";
  std::error_code ec;
  // The error_code overload does not throw, so a path that cannot be examined counts as having no
  // settings file.
  if (!fs::is_regular_file(file, ec)) return;
  try {
    const nlohmann::json doc = ResourceCache::ReadJson(file);
    if (!doc.contains("quality")) return;
    int defaultLevel = 0;
    // ParseLevels throws before anything is assigned, so after a fault the built-in list and its
    // index are still in place together.
    levels_ = QualitySettings::ParseLevels(doc["quality"], defaultLevel);
    // Both indices are set because no renderer exists yet; the constructor hands it this level, so
    // nothing is left pending.
    level_ = appliedLevel_ = defaultLevel;
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{}: \"quality\": {}; the built-in levels are used", file.string(), e.what()));
  }
}

void RenderSystem::SetFog(const Fog& fog) {
  // The same test as in RenderSettings::FromSection; keep the two in step.
  if (fog.density < 0.f || fog.end < fog.start) {
    Log::Error(fmt::format("Fog with density {} from {} to {} m is not drawable; the fog is unchanged", fog.density,
                           fog.start, fog.end));
    return;
  }
  settings_.fog = fog;
}

bool RenderSystem::SetQualityLevel(int index, bool applyExpensiveChanges) {
  if (index < 0 || index >= static_cast<int>(levels_.size())) {
    Log::Error(fmt::format("Quality level {} does not exist (levels are 0..{}); it stays {}", index,
                           levels_.size() - 1, level_));
    return false;
  }
  // quality() and new frames follow this index at once; only ApplyQuality can wait. Going from 2
  // to 1 with false leaves level_ 1 and appliedLevel_ 2 until the next scene load. Going back to 2
  // before then makes them equal again, and the load applies nothing.
  level_ = index;
  if (applyExpensiveChanges) ApplyExpensive();
  return true;
}

void RenderSystem::ApplyExpensive() {
  appliedLevel_ = level_;
  renderer_->ApplyQuality(quality());
}

void RenderSystem::SetVSyncCount(int count) {
  if (count < 0 || count > 4) {
    Log::Error(fmt::format("A vertical sync count of {} is not 0..4; it stays {}", count, vSyncCount_));
    return;
  }
  vSyncCount_ = count;
  renderer_->ApplyVSync(count);
}

void RenderSystem::SceneLoading(Scene& scene) {
  const nlohmann::json& all = scene.settings();
  if (all.contains("render")) {
    // The state is replaced whole, so ambient light or fog set at run time does not outlast a
    // scene load.
    settings_ = RenderSettings::FromSection(all["render"], scene.file().string());
  } else {
    settings_ = {};
  }
  // A scene change is where deferred buffer changes go unnoticed.
  if (appliedLevel_ != level_) ApplyExpensive();
}

void RenderSystem::Render() {
  if (renderer_->WantsFrames()) renderer_->Draw(BuildFrame());
}

// Takes a snapshot: values and particle lists are copied into the frame, while meshes and
// materials are shared by pointer.
RenderFrame RenderSystem::BuildFrame() const {
  RenderFrame frame;
  frame.environment = settings_;
  frame.quality = quality();
  frame.vSyncCount = vSyncCount_;
  frame.screenWidth = engine_.screen().width;
  frame.screenHeight = engine_.screen().height;
  const float aspect = static_cast<float>(frame.screenWidth) / static_cast<float>(frame.screenHeight);

  ForEachShown<Camera>(engine_, [&](Camera& c) {
    frame.views.push_back({Ref<SceneObject>(c.object()), c.ViewMatrix(), c.ProjectionMatrix(aspect),
                           c.backgroundColor, c.cullingMask, c.depth});
  });
  // Lower depths draw first. The sort is stable, so cameras of equal depth keep the order in which
  // they were found.
  std::stable_sort(frame.views.begin(), frame.views.end(),
                   [](const RenderFrame::View& a, const RenderFrame::View& b) { return a.depth < b.depth; });

  ForEachShown<MeshRenderer>(engine_, [&](MeshRenderer& r) {
    const Mat4 world = r.transform().localToWorld();
    // Each piece becomes its own draw. One with a pose combines it with the object's matrix; one
    // without uses that matrix alone.
    r.ForEachPiece([&](const MeshRenderer::Piece& p) {
      frame.meshes.push_back({Ref<SceneObject>(r.object()), p.mesh, p.material, p.pose ? world * *p.pose : world,
                              r.ColorOf(*p.material), r.EmissionOf(*p.material), r.object().layer(), r.castShadows});
    });
  });

  ForEachShown<Light>(engine_, [&](Light& l) {
    // Limits apply to the frame's copy, not the component: an intensity of -2 is drawn as 0 and a
    // spot angle of 200 as 179.
    frame.lights.push_back({Ref<SceneObject>(l.object()), l.lightType, l.transform().position(), l.transform().forward(),
                            l.color, std::max(0.f, l.intensity), std::max(0.f, l.range),
                            std::clamp(l.spotAngle, 1.f, 179.f), l.shadows});
  });

  ForEachShown<LineRenderer>(engine_, [&](LineRenderer& l) {
    // Fewer than two points make no segment.
    if (l.positionCount() < 2) return;
    std::shared_ptr<const Material> material;
    if (!l.materials.empty()) material = l.materials.front();
    // Covers both an empty list and a null first entry.
    if (!material) material = Material::Default();
    frame.lines.push_back({Ref<SceneObject>(l.object()), l.WorldPositions(), material, l.color,
                           std::max(0.f, l.width), l.object().layer()});
  });

  ForEachShown<ParticleEmitter>(engine_, [&](ParticleEmitter& p) {
    if (p.particles().empty()) return;
    std::shared_ptr<const Material> material = p.material;
    if (!material) material = Material::Default();
    frame.particles.push_back({Ref<SceneObject>(p.object()), p.particles(), material, p.object().layer()});
  });
  return frame;
}

}  // namespace engine
