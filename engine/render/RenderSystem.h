#pragma once
// The rendering subsystem (order 900): keeps the render settings, the quality
// levels and the vertical sync count, and each frame hands what the scenes
// show to its renderer. Game code reaches it through RenderSettings and
// QualitySettings.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine {

class RenderSystem : public Subsystem {
  Engine& engine_;
  RenderSettingsState settings_;
  std::vector<QualityLevel> levels_;
  int level_ = 0;
  int appliedLevel_ = 0;
  int vSyncCount_ = 1;
  std::unique_ptr<Renderer> renderer_;

 public:
  explicit RenderSystem(Engine& engine);
  ~RenderSystem() override;

  // Throws std::logic_error when there is no engine or it has no render system.
  static RenderSystem& Current();

  const RenderSettingsState& settings() const { return settings_; }
  void SetAmbientLight(const Color& color) { settings_.ambientLight = color; }
  void SetFog(const Fog& fog);

  const std::vector<QualityLevel>& qualityLevels() const { return levels_; }
  int qualityLevel() const { return level_; }
  const QualityLevel& quality() const { return levels_[static_cast<size_t>(level_)]; }
  // The level whose expensive settings the renderer has; differs from
  // qualityLevel() until a deferred change is applied.
  int appliedQualityLevel() const { return appliedLevel_; }
  bool SetQualityLevel(int index, bool applyExpensiveChanges);
  int vSyncCount() const { return vSyncCount_; }
  void SetVSyncCount(int count);

  Renderer& renderer() { return *renderer_; }
  // What the loaded scenes show now.
  RenderFrame BuildFrame() const;

  void SceneLoading(Scene& scene) override;
  void Render() override;

 private:
  void LoadQualitySection();
  void ApplyExpensive();
};

}  // namespace engine
