#pragma once
// The 3D part of a frame. First the torch's shadow map: the spot light with
// shadows nearest the first camera renders the depth of the shadow casters
// in its cone (again only when the torch or a caster in its cone moved).
// Then each camera's view, into the scene target or straight into the
// window (the first clears it to its background colour, later ones draw
// over it): opaque meshes in instanced batches, nearest first; drawn
// straight into the window with the post pass's look, the first view's
// background where nothing covers it; see-through meshes farthest first; lines as camera-facing bands; particles as camera-facing
// billboards. Shading is forward: ambient light plus up to kMaxLights
// directional, point and spot lights that reach the view (the ones nearest
// it when there are more), the shadow of the one spot light, emission, then
// fog. Each mesh is shaded with only the lights whose reach touches it, so
// that a chair far from a lamp does not pay for the lamp, and with the
// shadowed spot only over the pixels its cone can light there. The lit
// program's variants that the frame's lights can ask for are drawn with
// once ahead of their use, so that the driver's compile of one is not a
// hitch when a view first needs it.
#include <map>
#include <compare>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlFrameStats.h"
#include "engine/render/gl/GlMeshes.h"
#include "engine/render/gl/GlPost.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlTargets.h"
#include "engine/render/gl/GlTextures.h"

namespace engine::gl {

// Pixels of a target from (x0, y0) up to (x1, y1), those not included; y up
// from the bottom row, as the scissor test counts.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  long Area() const { return Empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
  friend auto operator<=>(const PixelRect&, const PixelRect&) = default;
};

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
  // Every view of `frame` into `into`; with no view it is cleared black.
  // With `post` on, the shaders draw the post pass's look themselves.
  void DrawViews(const RenderFrame& frame, const Shadow& shadow, const GlShadowMap& map, Surface into,
                 const Post& post, FrameStats& stats);
  // Compiles the next of the programs most scenes start with (the depth
  // program, the variants of one light and of no fog, with the post pass's
  // look or without) that is not made yet, so that the renderer can spread
  // them over the frames before they are needed; false once all are made. A
  // program not made yet is made when first drawn with.
  bool PrepareNext(bool post);

 private:
  struct Item {
    const GlMesh* mesh;
    GLuint texture;
    unsigned lights;  // the lights of lights_ that reach it, one bit each
    float distance;
    const RenderFrame::MeshDraw* draw;
    bool coarse = false;  // drawn with the mesh's coarse copy: it strays by under a pixel
    std::optional<PixelRect> scissor;  // drawn over these pixels only (ConfineSpot)
  };
  struct Batch {
    const GlMesh* mesh;
    GLuint texture;
    unsigned lights;
    size_t first;
    size_t count;
    float distance;
    bool coarse = false;
    std::optional<PixelRect> scissor;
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
    const Post& post;
    bool first;  // the first view: it has the background
  };
  // One variant of the lit program, with its uniforms.
  struct Lit {
    std::unique_ptr<GlProgram> program;
    GLint viewProjection, shadowMatrix, texture, shadowMap, ambient, camera, lightPosition, lightDirection,
        lightColor, lightCone, fogColor, fog;
    PostUniforms post;
    bool drawnWith = false;  // the driver has made its code for it (it is made on a first draw)
  };
  struct Unlit {
    std::unique_ptr<GlProgram> program;
    GLint viewProjection, texture, disc, emission, camera, fogColor, fog;
    PostUniforms post;
    bool drawnWith = false;  // as for Lit
  };

  GlContextKind kind_;
  GlMeshes& meshes_;
  GlTextures& textures_;
  // What a variant of the lit program is made for.
  struct LitKey {
    int lights;   // how many
    int spots;    // how many of them, the first ones, are spot lights
    bool shadow;  // the first light has the shadow map
    int fog;      // the fog's mode: 0 none, 1 linear, 2 exponential, 3 squared
    bool post;    // with the post pass's look
    friend auto operator<=>(const LitKey&, const LitKey&) = default;
  };
  struct UnlitKey {
    int fog;
    bool post;
    friend auto operator<=>(const UnlitKey&, const UnlitKey&) = default;
  };
  // Made when first needed.
  std::map<LitKey, Lit> lit_;
  std::map<UnlitKey, Unlit> unlit_;
  std::unique_ptr<GlProgram> depth_;
  GLint depthViewProjection_ = -1;
  std::unique_ptr<GlProgram> backdrop_;
  GLint backdropColour_ = -1;
  PostUniforms backdropPost_;
  GLuint emptyArray_ = 0;  // the backdrop's triangle comes from its vertex ids
  bool warming_ = true;    // off once a variant could not be made ahead of its use
  // The lights whose variants are all ready (WarmVariants): how many, how
  // many unshadowed spots, the shadow, the fog, the post pass.
  struct WarmedFor {
    int lights = -1, spots = 0;
    bool shadowed = false;
    int fog = 0;
    bool post = false;
    friend bool operator==(const WarmedFor&, const WarmedFor&) = default;
  };
  WarmedFor warmedFor_;
  GLuint streamArray_ = 0;
  GLuint streamBuffer_ = 0;
  // Kept between frames so that a frame allocates nothing.
  std::vector<Item> items_;  // what the view sees: opaque ones first
  size_t opaque_ = 0;        // how many of items_ are opaque
  std::vector<Item> rests_;  // ConfineSpot's parts of meshes without the spot
  std::vector<Batch> batches_;  // by mesh, texture and light list, nearest first
  std::vector<Instance> instances_;
  size_t seeThroughFirst_ = 0;  // where the see-through items' instances start
  std::vector<float> stream_;
  std::vector<UnlitRun> runs_;
  std::vector<const RenderFrame::LightDraw*> lights_;
  // What the shadow map holds: the map, the light's view, every caster drawn.
  struct Caster {
    const GlMesh* mesh;
    Mat4 world;
    friend bool operator==(const Caster&, const Caster&) = default;
  };
  std::vector<Caster> casters_;
  std::vector<Caster> drawnCasters_;
  GLuint drawnShadowMap_ = 0;
  int drawnShadowSize_ = 0;
  Mat4 drawnShadowView_{0.f};

  Lit& LitVariant(const LitKey& key);
  Unlit& UnlitVariant(const UnlitKey& key);
  const GlProgram& Depth();
  const GlProgram& Backdrop();

  // The meshes of a view, as steps in their order.
  void DrawMeshes(const FrameView& v, FrameStats& stats);
  // The lights that reach the view, most important first, at most kMaxLights.
  void ChooseLights(const FrameView& v);
  // items_: the meshes in the view, opaque ones first, then see-through
  // ones farthest first, each with the lights of lights_ that reach it.
  void CullMeshes(const FrameView& v);
  // The shadowed spot (a torch) is the dearest light of a pixel: the cone,
  // the fall-off and the shadow map's tap. Of the opaque meshes its cone
  // reaches it often lights a small part only: the floor, a wall. Where it
  // can light only part of a mesh's pixels, the mesh is drawn with it over
  // that part and without it over the rest; where it can light none of them,
  // without it. No pixel changes: a spot adds nothing beyond its cone and
  // its range.
  void ConfineSpot(const FrameView& v, FrameStats& stats);
  // batches_ of the opaque items, and instances_ for them and then for the
  // see-through items.
  void BatchMeshes();
  // Binds the variant for the lights of `mask` and sets its uniforms.
  Lit& UseLit(const FrameView& v, unsigned mask, FrameStats& stats);
  // The batch's instances of its mesh, full or coarse, in the bound program.
  void DrawInstances(const Batch& b);
  void DrawBatch(const Batch& b, FrameStats& stats);
  void DrawLit(const FrameView& v, FrameStats& stats);
  // Draws nothing, once, with each variant the frame's lights may soon ask
  // for (DrawLit's state: the target, the depth test, both kinds of
  // texture), and with the unlit program of the frame's fog in DrawUnlit's
  // blending, so that a view that first needs one does not wait for the
  // driver to make its code.
  void WarmVariants(const FrameView& v);
  void DrawBackdrop(const Color& background, const Post& post, FrameStats& stats);
  void DrawSeeThrough(const FrameView& v, FrameStats& stats);

  void DrawUnlit(const FrameView& v, FrameStats& stats);
  void AppendLine(const RenderFrame::LineDraw& line, Vec3 eye);
  void AppendParticles(const RenderFrame::ParticleDraw& draw, Vec3 eye, Vec3 right, Vec3 up, Vec3 forward);
  void PushVertex(Vec3 p, Vec2 uv, const Vec4& colour);
};

}  // namespace engine::gl
