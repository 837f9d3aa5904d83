#pragma once
// The 3D part of a frame. First the torch's shadow map: the spot light with
// shadows nearest the first camera renders the depth of the shadow casters
// in its cone. Then each camera's view, into the scene target: opaque
// meshes in instanced batches, nearest first; see-through meshes farthest
// first; lines as camera-facing bands; particles as camera-facing
// billboards. Shading is forward: ambient light plus up to kMaxLights
// directional, point and spot lights (the ones that matter most to the first
// camera), the shadow of the one spot light, emission, then fog.
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlFrameStats.h"
#include "engine/render/gl/GlMeshes.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlTargets.h"
#include "engine/render/gl/GlTextures.h"

namespace engine::gl {

class GlScenePass {
 public:
  struct Shadow {
    bool drawn = false;
    const RenderFrame::LightDraw* light = nullptr;
    Mat4 matrix{1.f};  // world to shadow map texture space
  };

  GlScenePass(GlContextKind kind, GlMeshes& meshes, GlTextures& textures);
  ~GlScenePass();
  GlScenePass(const GlScenePass&) = delete;
  GlScenePass& operator=(const GlScenePass&) = delete;

  // Nothing is drawn with a map of size 0 (the quality level has no shadows).
  Shadow DrawShadow(const RenderFrame& frame, const GlShadowMap& map, FrameStats& stats);
  // Every view of `frame` into `target`; with no view the target is cleared black.
  void DrawViews(const RenderFrame& frame, const Shadow& shadow, const GlShadowMap& map, const GlSceneTarget& target,
                 FrameStats& stats);

 private:
  struct Item {
    const GlMesh* mesh;
    GLuint texture;
    float distance;
    const RenderFrame::MeshDraw* draw;
  };
  struct Batch {
    const GlMesh* mesh;
    GLuint texture;
    size_t first;
    size_t count;
    float distance;
  };
  struct UnlitRun {
    GLuint texture;
    bool disc;
    Vec3 emission;
    size_t first;  // vertices
    size_t count;
  };
  struct Lit {
    GLint viewProjection, shadowMatrix, texture, shadowMap, ambient, camera, lightCount, lightPosition,
        lightDirection, lightColor, lightCone, shadowTaps, shadowTexel, fogColor, fog;
  };
  struct Unlit {
    GLint viewProjection, texture, disc, emission, camera, fogColor, fog;
  };

  GlMeshes& meshes_;
  GlTextures& textures_;
  std::unique_ptr<GlProgram> lit_;
  std::unique_ptr<GlProgram> shadow_;
  std::unique_ptr<GlProgram> unlit_;
  Lit litAt_{};
  Unlit unlitAt_{};
  GLint shadowViewProjection_ = -1;
  GLuint noShadow_ = 0;  // a depth texture for the shadow sampler when there is no map
  GLuint streamArray_ = 0;
  GLuint streamBuffer_ = 0;
  // Kept between frames so that a frame allocates nothing.
  std::vector<Item> items_;
  std::vector<Batch> batches_;
  std::vector<Instance> instances_;
  std::vector<float> stream_;
  std::vector<UnlitRun> runs_;
  std::vector<const RenderFrame::LightDraw*> lights_;

  void ChooseLights(const RenderFrame& frame, Vec3 eye, const RenderFrame::LightDraw* shadowed);
  void SetLights(const RenderFrame& frame, const Shadow& shadow, const GlShadowMap& map, Vec3 eye);
  void DrawMeshes(const RenderFrame& frame, const RenderFrame::View& view, const Mat4& viewProjection, Vec3 eye,
                  FrameStats& stats);
  void DrawUnlit(const RenderFrame& frame, const RenderFrame::View& view, const Mat4& viewProjection, Vec3 eye,
                 FrameStats& stats);
  void AppendLine(const RenderFrame::LineDraw& line, Vec3 eye);
  void AppendParticles(const RenderFrame::ParticleDraw& draw, Vec3 eye, Vec3 right, Vec3 up, Vec3 forward);
  void PushVertex(Vec3 p, Vec2 uv, const Vec4& colour);
};

}  // namespace engine::gl
