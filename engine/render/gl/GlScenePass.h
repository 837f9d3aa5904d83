#pragma once
// The 3D part of a frame. First the torch's shadow map: the spot light with
// shadows nearest the first camera renders the depth of the shadow casters
// in its cone. Then each camera's view, into the scene target (the first
// clears it to its background colour, later ones draw over it): opaque
// meshes in instanced batches, nearest first; see-through meshes farthest
// first; lines as camera-facing bands; particles as camera-facing
// billboards. Shading is forward: ambient light plus up to kMaxLights
// directional, point and spot lights that reach the view (the ones nearest
// it when there are more), the shadow of the one spot light, emission, then
// fog. Directional lights, the shadowed torch and lights that reach most of
// the screen shade in one pass; every other light is added afterwards over
// its own part of the screen and only on what it reaches, so that a small
// lamp costs only the pixels it lights.
#include <map>
#include <tuple>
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
  struct Added {
    const RenderFrame::LightDraw* light;
    int scissor[4];  // x, y, width, height in target pixels
    size_t firstBatch;
    size_t batchCount;
  };
  struct UnlitRun {
    GLuint texture;
    bool disc;
    Vec3 emission;
    size_t first;  // vertices
    size_t count;
  };
  // What every step of one camera's view reads.
  struct FrameView {
    const RenderFrame& frame;
    const RenderFrame::View& view;
    Mat4 viewProjection;
    Vec3 eye;
    const Shadow& shadow;
    const GlShadowMap& map;
    PixelSize target;
  };
  // One variant of the lit program, with its uniforms.
  struct Lit {
    std::unique_ptr<GlProgram> program;
    GLint viewProjection, shadowMatrix, texture, shadowMap, ambient, camera, lightPosition, lightDirection,
        lightColor, lightCone, fogColor, fog;
  };
  struct Unlit {
    std::unique_ptr<GlProgram> program;
    GLint viewProjection, texture, disc, emission, camera, fogColor, fog;
  };

  GlContextKind kind_;
  GlMeshes& meshes_;
  GlTextures& textures_;
  // Made when first needed, by (lights, shadow, fog, added pass).
  std::map<std::tuple<int, bool, int, bool>, Lit> lit_;
  std::map<int, Unlit> unlit_;
  std::unique_ptr<GlProgram> depth_;
  GLint depthViewProjection_ = -1;
  GLuint streamArray_ = 0;
  GLuint streamBuffer_ = 0;
  // Kept between frames so that a frame allocates nothing.
  std::vector<Item> items_;  // what the view sees: opaque ones first
  size_t opaque_ = 0;        // how many of items_ are opaque
  std::vector<Batch> batches_;
  std::vector<Instance> instances_;
  size_t seeThroughFirst_ = 0;  // where the see-through items' instances start
  std::vector<float> stream_;
  std::vector<UnlitRun> runs_;
  std::vector<const RenderFrame::LightDraw*> lights_;
  std::vector<const RenderFrame::LightDraw*> base_;
  std::vector<const RenderFrame::LightDraw*> one_;
  std::vector<Added> added_;
  std::vector<Batch> addedBatches_;

  Lit& LitVariant(int lights, bool shadow, int fog, bool add);
  Unlit& UnlitVariant(int fog);

  // The meshes of a view, as steps in their order.
  void DrawMeshes(const FrameView& v, FrameStats& stats);
  // items_: the meshes in the view, opaque ones first (in mesh and texture
  // order), then see-through ones farthest first.
  void CullMeshes(const FrameView& v);
  // batches_ of the opaque items, nearest first, and instances_ for them
  // and then for the see-through items.
  void BatchMeshes();
  // The lights that reach the view, most important first, at most kMaxLights.
  void ChooseLights(const FrameView& v);
  // Splits lights_ into base_ and added_ (without their batches yet).
  void SplitLights(const FrameView& v);
  // For each added light, the batches of what it reaches.
  void BatchAddedLights();
  // Binds the variant for `lights` and sets its uniforms; `add`: the pass
  // of an added light, which brings only that light's share.
  Lit& UseLit(const FrameView& v, const std::vector<const RenderFrame::LightDraw*>& lights, bool add);
  void DrawBatch(const Batch& b, FrameStats& stats);
  void DrawDepth(const FrameView& v, FrameStats& stats);
  void DrawBaseLights(const FrameView& v, FrameStats& stats);
  void DrawAddedLights(const FrameView& v, FrameStats& stats);
  void DrawSeeThrough(const FrameView& v, FrameStats& stats);

  void DrawUnlit(const FrameView& v, FrameStats& stats);
  void AppendLine(const RenderFrame::LineDraw& line, Vec3 eye);
  void AppendParticles(const RenderFrame::ParticleDraw& draw, Vec3 eye, Vec3 right, Vec3 up, Vec3 forward);
  void PushVertex(Vec3 p, Vec2 uv, const Vec4& colour);
};

}  // namespace engine::gl
