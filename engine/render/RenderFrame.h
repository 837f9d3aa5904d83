#pragma once
// What one frame draws, gathered from the loaded scenes: every renderer draws
// from this, so the scene model is read in one place. Only enabled
// components on active objects appear; positions are in world space.
#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/geometry/Mesh.h"
#include "engine/math/Math.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class SceneObject;

struct RenderFrame {
  struct View {
    Ref<SceneObject> object;
    Mat4 view;
    Mat4 projection;
    Color background;
    LayerMask cullingMask;
    float depth;
  };
  struct MeshDraw {
    Ref<SceneObject> object;
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    Mat4 world;
    Color color;
    Color emission;
    int layer;
    bool castShadows;
  };
  struct LightDraw {
    Ref<SceneObject> object;
    LightType type;
    Vec3 position;
    Vec3 direction;
    Color color;
    float intensity;
    float range;
    float spotAngle;
    bool shadows;
  };
  struct LineDraw {
    Ref<SceneObject> object;
    std::vector<Vec3> points;
    std::shared_ptr<const Material> material;
    Color color;
    float width;
    int layer;
  };
  struct ParticleDraw {
    Ref<SceneObject> object;
    std::vector<ParticleEmitter::Particle> particles;
    std::shared_ptr<const Material> material;
    int layer;
  };

  RenderSettingsState environment;
  QualityLevel quality;
  int vSyncCount = 1;
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<View> views;  // in drawing order
  std::vector<MeshDraw> meshes;
  std::vector<LightDraw> lights;
  std::vector<LineDraw> lines;
  std::vector<ParticleDraw> particles;
};

}  // namespace engine
