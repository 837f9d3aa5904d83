#include "engine/render/gl/GlScenePass.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/gl/GlShaders.h"

namespace engine::gl {
namespace {

using Planes = std::array<Vec4, 6>;

// The six planes of a view-projection's frustum, inside positive.
Planes FrustumOf(const Mat4& m) {
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Planes p = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (Vec4& plane : p) plane /= std::max(glm::length(Vec3(plane)), 1e-12f);
  return p;
}

bool SphereInside(const Planes& planes, Vec3 centre, float radius) {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
  return true;
}

struct Sphere {
  Vec3 centre;
  float radius;
};

Sphere WorldSphere(const GlMesh& mesh, const Mat4& world) {
  const float scale = std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
  return {Vec3(world * Vec4(mesh.centre, 1.f)), mesh.radius * scale};
}

// The mesh's box in the world: its middle and, along each of its axes, the
// half side as a vector. A wall 8 m long and 10 cm thick has a sphere of 4 m
// round it, which reaches into views and lamps' ranges the wall is far
// from; its box does not.
struct Box {
  Vec3 centre;
  std::array<Vec3, 3> half;
};

Box WorldBox(const GlMesh& mesh, const Mat4& world) {
  return {Vec3(world * Vec4(mesh.centre, 1.f)),
          {Vec3(world[0]) * mesh.halfSize.x, Vec3(world[1]) * mesh.halfSize.y, Vec3(world[2]) * mesh.halfSize.z}};
}

bool BoxInside(const Planes& planes, const Box& b) {
  for (const Vec4& p : planes) {
    const Vec3 n(p);
    const float reach = std::abs(glm::dot(n, b.half[0])) + std::abs(glm::dot(n, b.half[1])) +
                        std::abs(glm::dot(n, b.half[2]));
    if (glm::dot(n, b.centre) + p.w < -reach) return false;
  }
  return true;
}

// The square of the distance from a point to the box; 0 inside it. The
// world matrices have no shear, so the box's axes are square to each other.
float DistanceSquared(const Box& b, Vec3 p) {
  const Vec3 d = p - b.centre;
  float outside = 0.f;
  for (const Vec3& h : b.half) {
    const float length2 = glm::dot(h, h);
    if (length2 <= 0.f) continue;
    const float length = std::sqrt(length2);
    const float beyond = std::abs(glm::dot(d, h)) / length - length;
    if (beyond > 0.f) outside += beyond * beyond;
  }
  return outside;
}

Vec3 EyeOf(const Mat4& view) { return Vec3(glm::inverse(view)[3]); }
Vec3 RowOf(const Mat4& m, int i) { return {m[0][i], m[1][i], m[2][i]}; }

Instance InstanceOf(const RenderFrame::MeshDraw& d) {
  Instance in{};
  std::memcpy(in.world, glm::value_ptr(d.world), sizeof in.world);
  const Vec4 c = d.color.ToVec4();
  const Vec4 e = d.emission.ToVec4();
  std::memcpy(in.color, glm::value_ptr(c), sizeof in.color);
  std::memcpy(in.emission, glm::value_ptr(e), sizeof in.emission);
  return in;
}

Vec4 FogOf(const Fog& fog) {
  float mode = 0.f;
  if (fog.enabled) {
    switch (fog.mode) {
      case FogMode::Linear:
        mode = 1.f;
        break;
      case FogMode::Exponential:
        mode = 2.f;
        break;
      case FogMode::ExponentialSquared:
        mode = 3.f;
        break;
    }
  }
  return {mode, fog.density, fog.start, fog.end};
}

// Whether a light lights anything at all: on, and with a reach unless it is
// directional.
bool Shines(const RenderFrame::LightDraw& l) {
  return l.intensity > 0.f && (l.type == LightType::Directional || l.range > 0.f);
}

// A mesh is drawn with its coarse copy where that strays from the full one
// by under this many pixels of the view (or texels of the shadow map): the
// furniture across a room, whose small triangles cost a software rasteriser
// (and a phone's GPU) a block of pixels each however few they cover.
constexpr float kCoarsePixels = 2.f;

// How many pixels a metre covers in a view: a metre away from the eye for
// a perspective, anywhere for an orthographic projection.
struct PixelScale {
  float pixelsPerMetre;
  bool perspective;
};

PixelScale PixelScaleOf(const Mat4& projection, int height) {
  return {std::abs(projection[1][1]) * 0.5f * static_cast<float>(height), projection[3][3] == 0.f};
}

// Whether the mesh, at `world` with its box there, is drawn coarse seen
// from `eye`; the distance is to the box's nearest point.
bool Coarse(const GlMesh& mesh, const Mat4& world, const Box& box, Vec3 eye, PixelScale view) {
  if (mesh.coarseCount == 0) return false;
  const float scale = std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
  const float distance = view.perspective ? std::sqrt(DistanceSquared(box, eye)) : 1.f;
  return mesh.coarseError * scale * view.pixelsPerMetre < kCoarsePixels * distance;
}

// The pixels of a target that points cover, with a pixel to spare each
// side; none if one of them lies at or behind the eye's plane, where their
// projection does not bound what lies between them. Projected, the hull of
// points in front of the eye is the hull of their projections.
template <size_t N>
std::optional<PixelRect> PixelsCovering(const std::array<Vec3, N>& points, const Mat4& viewProjection,
                                        PixelSize target) {
  Vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (const Vec3& p : points) {
    const Vec4 clip = viewProjection * Vec4(p, 1.f);
    if (clip.w <= 1e-5f) return std::nullopt;
    low = glm::min(low, Vec2(clip) / clip.w);
    high = glm::max(high, Vec2(clip) / clip.w);
  }
  const Vec2 size(static_cast<float>(target.width), static_cast<float>(target.height));
  low = glm::floor((low * 0.5f + 0.5f) * size) - 1.f;
  high = glm::ceil((high * 0.5f + 0.5f) * size) + 1.f;
  auto pixel = [](float x, int limit) { return static_cast<int>(std::clamp(x, 0.f, static_cast<float>(limit))); };
  return PixelRect{pixel(low.x, target.width), pixel(low.y, target.height), pixel(high.x, target.width),
                   pixel(high.y, target.height)};
}

std::array<Vec3, 8> CornersOf(const Box& b) {
  std::array<Vec3, 8> corners;
  for (int i = 0; i < 8; ++i)
    corners[static_cast<size_t>(i)] = b.centre + (i & 1 ? b.half[0] : -b.half[0]) + (i & 2 ? b.half[1] : -b.half[1]) +
                                      (i & 4 ? b.half[2] : -b.half[2]);
  return corners;
}

// Points round each of the two rings of a ConeSection: polygons about their circles.
constexpr int kRingPoints = 12;

// What of a spot light's cone can light anything in a box (with those
// corners): the cone between the nearest and the farthest the box comes to
// the light (up to its range), which is the hull of its two end rings. A
// point at a distance d from the light and inside its cone lies between
// d cos(half angle) and d along its axis.
std::array<Vec3, 2 * kRingPoints> ConeSection(const RenderFrame::LightDraw& l, Vec3 axis, float half, const Box& box,
                                              const std::array<Vec3, 8>& corners) {
  const float nearest = std::sqrt(DistanceSquared(box, l.position));
  float farthest = 0.f;
  for (const Vec3& c : corners) farthest = std::max(farthest, glm::distance(c, l.position));
  const float along[2] = {nearest * std::cos(half), std::min(farthest, l.range)};
  // The polygon's sides touch the circle: its corners lie 1 / cos(pi / n) out.
  const float spread = std::tan(half) / std::cos(glm::pi<float>() / kRingPoints);
  const Vec3 side = glm::normalize(glm::cross(axis, std::abs(axis.y) < 0.9f ? kUp : Vec3(1.f, 0.f, 0.f)));
  const Vec3 other = glm::cross(axis, side);
  std::array<Vec3, 2 * kRingPoints> points;
  for (int ring = 0; ring < 2; ++ring)
    for (int i = 0; i < kRingPoints; ++i) {
      const float a = 2.f * glm::pi<float>() * static_cast<float>(i) / kRingPoints;
      const float radius = along[ring] * spread;
      points[static_cast<size_t>(ring * kRingPoints + i)] =
          l.position + axis * along[ring] + (side * std::cos(a) + other * std::sin(a)) * radius;
    }
  return points;
}

// A mesh is split only when its parts without the spot save at least this
// share of its pixels, and this many: each part is a draw of all its triangles.
constexpr long kConfineShare = 4;       // a quarter
constexpr long kConfinePixels = 64 * 64;

constexpr float kShadowNear = 0.05f;

// The spot light's view of its cone, as a projection, and how many texels
// of the map's side it takes. The quality level's map size is the texel
// density over the cone and 10 degrees more; only the square the cone
// itself needs (and a degree each side, for the filter) is drawn.
struct SpotView {
  Mat4 viewProjection;
  int texels;
  PixelScale scale;  // in texels of the map
};

SpotView SpotViewOf(const RenderFrame::LightDraw& l, int mapSize) {
  const Vec3 dir = glm::length(l.direction) > 0.f ? glm::normalize(l.direction) : kForward;
  const Vec3 up = std::abs(dir.y) > 0.99f ? kForward : kUp;
  const Mat4 view = glm::lookAtLH(l.position, l.position + dir, up);
  const float density = glm::radians(std::min(l.spotAngle + 10.f, 170.f));
  const float fov = glm::radians(std::min(l.spotAngle + 2.f, 170.f));
  const int texels = std::clamp(
      static_cast<int>(std::ceil(static_cast<float>(mapSize) * std::tan(fov * 0.5f) / std::tan(density * 0.5f))), 1,
      mapSize);
  const Mat4 projection = glm::perspectiveLH_NO(fov, 1.f, kShadowNear, std::max(l.range, kShadowNear * 2.f));
  return {projection * view, texels, PixelScaleOf(projection, texels)};
}

// Clip space to the texture coordinates of the map's lower left square of
// `share` of its side.
Mat4 ToTexture(float share) {
  return glm::scale(glm::translate(Mat4(1.f), Vec3(0.5f * share, 0.5f * share, 0.5f)), Vec3(0.5f * share, 0.5f * share, 0.5f));
}

constexpr size_t kUnlitFloats = 9;  // position 3, uv 2, colour 4

}  // namespace

GlScenePass::GlScenePass(GlContextKind kind, GlMeshes& meshes, GlTextures& textures)
    : kind_(kind), meshes_(meshes), textures_(textures) {
  glGenVertexArrays(1, &streamArray_);
  glBindVertexArray(streamArray_);
  glGenBuffers(1, &streamBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
  const GLsizei stride = kUnlitFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  glGenVertexArrays(1, &emptyArray_);
}

GlScenePass::~GlScenePass() {
  glDeleteVertexArrays(1, &emptyArray_);
  glDeleteBuffers(1, &streamBuffer_);
  glDeleteVertexArrays(1, &streamArray_);
}

bool GlScenePass::PrepareNext(bool post) {
  const LitKey firstLit{1, 0, false, 0, post};  // one light without a cone, no fog
  const UnlitKey firstUnlit{0, post};
  if (!depth_) {
    Depth();
  } else if (!lit_.contains(firstLit)) {
    LitVariant(firstLit);
  } else if (!unlit_.contains(firstUnlit)) {
    UnlitVariant(firstUnlit);
  } else if (post && !backdrop_) {
    Backdrop();
  } else {
    return false;
  }
  return true;
}

const GlProgram& GlScenePass::Backdrop() {
  if (!backdrop_) {
    backdrop_ = std::make_unique<GlProgram>(kind_, "backdrop", kBackdropVertex, kBackdropFragment);
    backdropColour_ = backdrop_->Uniform("uColour");
    backdropPost_.Find(*backdrop_);
  }
  return *backdrop_;
}

const GlProgram& GlScenePass::Depth() {
  if (!depth_) {
    depth_ = std::make_unique<GlProgram>(kind_, "depth", kDepthVertex, kDepthFragment);
    depthViewProjection_ = depth_->Uniform("uViewProjection");
  }
  return *depth_;
}

GlScenePass::Lit& GlScenePass::LitVariant(const LitKey& key) {
  auto it = lit_.find(key);
  if (it != lit_.end()) return it->second;
  const std::string defines =
      fmt::format("#define LIGHTS {}\n#define SPOTS {}\n#define SHADOW {}\n#define FOG {}\n#define POST {}\n",
                  key.lights, key.spots, key.shadow ? 1 : 0, key.fog, key.post ? 1 : 0);
  Lit v;
  v.program = std::make_unique<GlProgram>(
      kind_, fmt::format("lit {}/{}/{}/{}/{}", key.lights, key.spots, key.shadow, key.fog, key.post), kLitVertex,
      kLitFragment, defines);
  const GlProgram& l = *v.program;
  v.viewProjection = l.Uniform("uViewProjection");
  v.shadowMatrix = l.Uniform("uShadowMatrix");
  v.texture = l.Uniform("uTexture");
  v.shadowMap = l.Uniform("uShadowMap");
  v.ambient = l.Uniform("uAmbient");
  v.camera = l.Uniform("uCamera");
  v.lightPosition = l.Uniform("uLightPosition");
  v.lightDirection = l.Uniform("uLightDirection");
  v.lightColor = l.Uniform("uLightColor");
  v.lightCone = l.Uniform("uLightCone");
  v.fogColor = l.Uniform("uFogColor");
  v.fog = l.Uniform("uFog");
  v.post.Find(l);
  return lit_.emplace(key, std::move(v)).first->second;
}

GlScenePass::Unlit& GlScenePass::UnlitVariant(const UnlitKey& key) {
  auto it = unlit_.find(key);
  if (it != unlit_.end()) return it->second;
  Unlit v;
  v.program = std::make_unique<GlProgram>(kind_, fmt::format("unlit {}/{}", key.fog, key.post), kUnlitVertex,
                                          kUnlitFragment,
                                          fmt::format("#define FOG {}\n#define POST {}\n", key.fog, key.post ? 1 : 0));
  const GlProgram& u = *v.program;
  v.viewProjection = u.Uniform("uViewProjection");
  v.texture = u.Uniform("uTexture");
  v.disc = u.Uniform("uDisc");
  v.emission = u.Uniform("uEmission");
  v.camera = u.Uniform("uCamera");
  v.fogColor = u.Uniform("uFogColor");
  v.fog = u.Uniform("uFog");
  v.post.Find(u);
  return unlit_.emplace(key, std::move(v)).first->second;
}

// ---------------------------------------------------------------- shadow

GlScenePass::Shadow GlScenePass::DrawShadow(const RenderFrame& frame, const GlShadowMap& map, FrameStats& stats) {
  Shadow shadow;
  if (map.size() <= 0 || frame.views.empty()) return shadow;
  const Vec3 eye = EyeOf(frame.views.front().view);
  float nearest = std::numeric_limits<float>::max();
  for (const RenderFrame::LightDraw& l : frame.lights) {
    if (l.type != LightType::Spot || !l.shadows || !Shines(l)) continue;
    const float d = glm::distance(l.position, eye);
    if (d < nearest) {
      nearest = d;
      shadow.light = &l;
    }
  }
  if (!shadow.light) return shadow;

  const SpotView spot = SpotViewOf(*shadow.light, map.size());
  const Planes frustum = FrustumOf(spot.viewProjection);
  items_.clear();
  casters_.clear();
  for (const RenderFrame::MeshDraw& d : frame.meshes) {
    if (!d.castShadows || !d.mesh) continue;
    const GlMesh& mesh = meshes_.Get(d.mesh);
    if (mesh.indexCount == 0) continue;
    const Box box = WorldBox(mesh, d.world);
    if (!BoxInside(frustum, box)) continue;
    const Sphere s = WorldSphere(mesh, d.world);
    const Vec3 light = shadow.light->position;
    items_.push_back(
        {&mesh, 0, 0u, glm::distance(s.centre, light), &d, Coarse(mesh, d.world, box, light, spot.scale), {}});
    casters_.push_back({&mesh, d.world});
  }
  shadow.drawn = true;
  shadow.matrix = ToTexture(static_cast<float>(spot.texels) / static_cast<float>(map.size())) * spot.viewProjection;
  stats.shadowDrawn = true;
  stats.shadowCasters = static_cast<int>(items_.size());
  // The player often stands still to look: while neither the torch nor a
  // caster in its cone has moved, last frame's map still holds.
  if (map.depth() == drawnShadowMap_ && map.size() == drawnShadowSize_ && spot.viewProjection == drawnShadowView_ &&
      casters_ == drawnCasters_) {
    stats.shadowReused = true;
    return shadow;
  }
  drawnShadowMap_ = map.depth();
  drawnShadowSize_ = map.size();
  drawnShadowView_ = spot.viewProjection;
  drawnCasters_.swap(casters_);

  // Batches of one mesh, the nearest to the light first, so that the depth
  // test spares what is behind.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    return a.mesh != b.mesh ? a.mesh < b.mesh : a.coarse < b.coarse;
  });
  instances_.clear();
  batches_.clear();
  for (const Item& it : items_) {
    if (batches_.empty() || batches_.back().mesh != it.mesh || batches_.back().coarse != it.coarse)
      batches_.push_back({it.mesh, 0, 0u, instances_.size(), 0, it.distance, it.coarse, {}});
    instances_.push_back(InstanceOf(*it.draw));
    ++batches_.back().count;
    batches_.back().distance = std::min(batches_.back().distance, it.distance);
  }
  std::sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) { return a.distance < b.distance; });

  glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer());
  glViewport(0, 0, spot.texels, spot.texels);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // The whole map, though only the cone's square is drawn: a driver clears
  // a whole target in its tiles' memory (a tiled GPU, without loading it),
  // while a scissored clear is drawn as a quad; llvmpipe spent 3 to 5 ms of
  // a quality-3 frame on that quad.
  glClear(GL_DEPTH_BUFFER_BIT);
  // A closed mesh casts with its back faces, which halves the work and keeps
  // its lit side from shadowing itself; an open one (a plane used as a wall)
  // casts with both. The offset keeps surfaces off their own shadow.
  glCullFace(GL_FRONT);
  glFrontFace(GL_CW);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.f, 4.f);
  Depth().Use();
  glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, glm::value_ptr(spot.viewProjection));
  meshes_.UploadInstances(instances_);
  for (const Batch& b : batches_) {
    if (b.mesh->closed)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    meshes_.Bind(*b.mesh, b.first);
    DrawInstances(b);
    ++stats.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glCullFace(GL_BACK);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindVertexArray(0);
  return shadow;
}

// ---------------------------------------------------------------- views

void GlScenePass::DrawViews(const RenderFrame& frame, const Shadow& shadow, const GlShadowMap& map, Surface into,
                            const Post& post, FrameStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, into.framebuffer);
  glViewport(0, 0, into.size.width, into.size.height);
  glDepthMask(GL_TRUE);
  if (frame.views.empty()) {
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (post.on) DrawBackdrop(Color{0.f, 0.f, 0.f, 1.f}, post, stats);
    return;
  }
  bool first = true;
  const PixelSize size = into.size;
  for (const RenderFrame::View& view : frame.views) {
    // The first camera clears the screen; later ones draw over it, nearer.
    if (first) {
      glClearColor(view.background.r, view.background.g, view.background.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    const FrameView v{frame, view, view.projection * view.view, EyeOf(view.view), shadow, map, size, post, first};
    first = false;
    DrawMeshes(v, stats);
    DrawUnlit(v, stats);
    ++stats.views;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlScenePass::ChooseLights(const FrameView& v) {
  const RenderFrame::LightDraw* shadowed = v.shadow.drawn ? v.shadow.light : nullptr;
  const Planes frustum = FrustumOf(v.viewProjection);
  lights_.clear();
  for (const RenderFrame::LightDraw& l : v.frame.lights) {
    // A light whose reach misses the view lights nothing in it.
    if (!Shines(l) || (l.type != LightType::Directional && !SphereInside(frustum, l.position, l.range))) continue;
    lights_.push_back(&l);
  }
  // Directional lights first, then by how close the light's reach comes to
  // the camera; the shadowed spot is always among those kept.
  auto importance = [&](const RenderFrame::LightDraw* l) {
    if (l == shadowed) return -2e30f;
    if (l->type == LightType::Directional) return -1e30f;
    return glm::distance(l->position, v.eye) - l->range;
  };
  std::stable_sort(lights_.begin(), lights_.end(),
                   [&](auto* a, auto* b) { return importance(a) < importance(b); });
  if (lights_.size() > static_cast<size_t>(kMaxLights)) lights_.resize(kMaxLights);
}

namespace {

// Whether a light's reach touches a mesh: a directional light reaches
// everything; a point light the box within its range; a spot light that,
// where the box's sphere meets its cone.
bool Reaches(const RenderFrame::LightDraw& l, const Box& box, const Sphere& s) {
  if (l.type == LightType::Directional) return true;
  if (DistanceSquared(box, l.position) > l.range * l.range) return false;
  const Vec3 d = s.centre - l.position;
  const float distance = glm::length(d);
  if (l.type != LightType::Spot || distance <= s.radius) return true;
  const Vec3 dir = glm::length(l.direction) > 0.f ? glm::normalize(l.direction) : kForward;
  const float half = glm::radians(std::min(l.spotAngle * 0.5f, 89.f));
  // The sphere's distance from the cone's surface, on the side away from its axis.
  const float along = glm::dot(d, dir);
  const float across = std::sqrt(std::max(distance * distance - along * along, 0.f));
  return std::cos(half) * across - std::sin(half) * along <= s.radius;
}

// Which of `lights` reach the mesh of that box and sphere, one bit each.
unsigned LightsReaching(const std::vector<const RenderFrame::LightDraw*>& lights, const Box& box, const Sphere& s) {
  unsigned mask = 0;
  for (size_t i = 0; i < lights.size(); ++i)
    if (Reaches(*lights[i], box, s)) mask |= 1u << i;
  return mask;
}

}  // namespace

GlScenePass::Lit& GlScenePass::UseLit(const FrameView& fv, unsigned mask, FrameStats& stats) {
  const RenderFrame& frame = fv.frame;
  const Shadow& shadow = fv.shadow;
  const Vec3 eye = fv.eye;
  // The shadowed spot first (lights_ has it first), then the other spots,
  // then the lights without a cone.
  std::array<const RenderFrame::LightDraw*, kMaxLights> lights{};
  int count = 0;
  for (size_t i = 0; i < lights_.size(); ++i)
    if (mask & (1u << i)) lights[static_cast<size_t>(count++)] = lights_[i];
  const auto spotsEnd = std::stable_partition(lights.begin(), lights.begin() + count,
                                              [](const auto* l) { return l->type == LightType::Spot; });
  const int spots = static_cast<int>(spotsEnd - lights.begin());
  const bool shadowed = shadow.drawn && count > 0 && lights[0] == shadow.light;
  const int fog = static_cast<int>(FogOf(frame.environment.fog).x);
  Lit& v = LitVariant({count, spots, shadowed, fog, fv.post.on});
  v.program->Use();
  if (!v.drawnWith) ++stats.variantsFirstDrawn;
  v.drawnWith = true;
  if (fv.post.on) v.post.Set(fv.post);

  std::array<Vec4, kMaxLights> position{}, direction{}, colour{};
  std::array<Vec2, kMaxLights> cone{};
  for (int i = 0; i < count; ++i) {
    const RenderFrame::LightDraw& l = *lights[static_cast<size_t>(i)];
    const Vec3 dir = glm::length(l.direction) > 0.f ? glm::normalize(l.direction) : kForward;
    const bool directional = l.type == LightType::Directional;
    position[i] = directional ? Vec4(-dir, 0.f) : Vec4(l.position, 1.f);
    direction[i] = Vec4(dir, directional ? 0.f : 1.f / (l.range * l.range));
    colour[i] = Vec4(l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, 0.f);
    if (l.type == LightType::Spot) {
      // Full in the inner three quarters of the cone's width, fading to its edge.
      const float half = glm::radians(l.spotAngle * 0.5f);
      const float outer = std::cos(half), inner = std::cos(half * 0.75f);
      const float scale = 1.f / std::max(inner - outer, 1e-4f);
      cone[i] = Vec2(scale, -outer * scale);
    }
  }
  if (count > 0) {
    glUniform4fv(v.lightPosition, count, glm::value_ptr(position[0]));
    glUniform4fv(v.lightDirection, count, glm::value_ptr(direction[0]));
    glUniform4fv(v.lightColor, count, glm::value_ptr(colour[0]));
  }
  if (spots > 0) glUniform2fv(v.lightCone, spots, glm::value_ptr(cone[0]));
  const Color& ambient = frame.environment.ambientLight;
  glUniform3f(v.ambient, ambient.r, ambient.g, ambient.b);
  glUniform3f(v.camera, eye.x, eye.y, eye.z);
  const Fog& fogSettings = frame.environment.fog;
  const Vec4 f = FogOf(fogSettings);
  glUniform3f(v.fogColor, fogSettings.color.r, fogSettings.color.g, fogSettings.color.b);
  glUniform4f(v.fog, f.x, f.y, f.z, f.w);
  glUniformMatrix4fv(v.viewProjection, 1, GL_FALSE, glm::value_ptr(fv.viewProjection));
  glUniform1i(v.texture, 0);
  if (shadowed) {
    glUniform1i(v.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fv.map.depth());
    glActiveTexture(GL_TEXTURE0);
  }
  const Mat4 matrix = shadowed ? shadow.matrix : Mat4(1.f);
  glUniformMatrix4fv(v.shadowMatrix, 1, GL_FALSE, glm::value_ptr(matrix));
  return v;
}

void GlScenePass::DrawMeshes(const FrameView& v, FrameStats& stats) {
  ChooseLights(v);
  CullMeshes(v);
  stats.meshesDrawn += static_cast<int>(items_.size());
  stats.coarseMeshes +=
      static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.coarse; }));
  ConfineSpot(v, stats);
  // After ConfineSpot, which takes the torch off a mesh its cone misses;
  // the parts it added (rests_, just before the see-through items) are
  // meshes counted already.
  for (size_t i = 0; i + rests_.size() < opaque_; ++i) stats.objectLights += std::popcount(items_[i].lights);
  BatchMeshes();
  if (!instances_.empty()) {
    meshes_.UploadInstances(instances_);
    DrawLit(v, stats);
  }
  // Before anything see-through blends over it.
  if (v.first && v.post.on) DrawBackdrop(v.view.background, v.post, stats);
  if (!instances_.empty()) DrawSeeThrough(v, stats);
}

void GlScenePass::CullMeshes(const FrameView& v) {
  const Planes frustum = FrustumOf(v.viewProjection);
  const PixelScale pixels = PixelScaleOf(v.view.projection, v.target.height);
  items_.clear();
  for (const RenderFrame::MeshDraw& d : v.frame.meshes) {
    if (!d.mesh || !v.view.cullingMask.Contains(d.layer)) continue;
    const GlMesh& mesh = meshes_.Get(d.mesh);
    if (mesh.indexCount == 0) continue;
    const Box box = WorldBox(mesh, d.world);
    if (!BoxInside(frustum, box)) continue;
    const Sphere s = WorldSphere(mesh, d.world);
    const GLuint texture = textures_.ForMaterial(*d.material);
    items_.push_back({&mesh, texture, LightsReaching(lights_, box, s), glm::distance(s.centre, v.eye), &d,
                      Coarse(mesh, d.world, box, v.eye, pixels), {}});
  }
  // Opaque ones first; see-through ones after them, farthest first.
  auto seeThrough = [](const Item& i) { return i.draw->material->blend || i.draw->color.a < 0.999f; };
  auto split = std::stable_partition(items_.begin(), items_.end(), [&](const Item& i) { return !seeThrough(i); });
  opaque_ = static_cast<size_t>(split - items_.begin());
  std::sort(split, items_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

void GlScenePass::ConfineSpot(const FrameView& v, FrameStats& stats) {
  rests_.clear();
  // Without its shadow a spot costs a pixel too little to pay for the draws.
  if (!v.shadow.drawn || lights_.empty() || lights_[0] != v.shadow.light) return;
  const RenderFrame::LightDraw& spot = *lights_[0];
  const float half = glm::radians(std::min(spot.spotAngle * 0.5f, 89.f));
  // A cone as wide as a half space bounds nothing on the screen.
  if (half > glm::radians(75.f)) return;
  const Vec3 axis = glm::length(spot.direction) > 0.f ? glm::normalize(spot.direction) : kForward;
  const PixelRect whole{0, 0, v.target.width, v.target.height};
  for (size_t i = 0; i < opaque_; ++i) {
    Item& it = items_[i];
    if (!(it.lights & 1u)) continue;
    const Box box = WorldBox(*it.mesh, it.draw->world);
    const std::array<Vec3, 8> corners = CornersOf(box);
    const PixelRect all = PixelsCovering(corners, v.viewProjection, v.target).value_or(whole);
    const PixelRect cone =
        PixelsCovering(ConeSection(spot, axis, half, box, corners), v.viewProjection, v.target).value_or(whole);
    const PixelRect lit{std::max(all.x0, cone.x0), std::max(all.y0, cone.y0), std::min(all.x1, cone.x1),
                        std::min(all.y1, cone.y1)};
    if (lit.Empty()) {
      it.lights &= ~1u;
      continue;
    }
    const long saved = all.Area() - lit.Area();
    if (saved < kConfinePixels || saved * kConfineShare < all.Area()) continue;
    it.scissor = lit;
    ++stats.confinedMeshes;
    // The rest of the mesh's pixels: the rows below and above the lit
    // part, and beside it to the left and the right.
    Item rest = it;
    rest.lights &= ~1u;
    const PixelRect parts[] = {{all.x0, all.y0, all.x1, lit.y0},
                               {all.x0, lit.y1, all.x1, all.y1},
                               {all.x0, lit.y0, lit.x0, lit.y1},
                               {lit.x1, lit.y0, all.x1, lit.y1}};
    for (const PixelRect& part : parts) {
      if (part.Empty()) continue;
      rest.scissor = part;
      rests_.push_back(rest);
    }
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(opaque_), rests_.begin(), rests_.end());
  opaque_ += rests_.size();
}

void GlScenePass::BatchMeshes() {
  // Runs of one mesh, texture and light list make the batches.
  std::sort(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(opaque_), [](const Item& a, const Item& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.coarse != b.coarse) return a.coarse < b.coarse;
    if (a.texture != b.texture) return a.texture < b.texture;
    if (a.lights != b.lights) return a.lights < b.lights;
    if (a.scissor != b.scissor) return a.scissor < b.scissor;
    return a.distance < b.distance;
  });
  batches_.clear();
  for (size_t i = 0; i < opaque_; ++i) {
    const Item& it = items_[i];
    const Batch* last = batches_.empty() ? nullptr : &batches_.back();
    if (!last || last->mesh != it.mesh || last->coarse != it.coarse || last->texture != it.texture ||
        last->lights != it.lights || last->scissor != it.scissor)
      batches_.push_back({it.mesh, it.texture, it.lights, i, 0, it.distance, it.coarse, it.scissor});
    ++batches_.back().count;
  }
  // Nearest batches first, so that the depth test spares hidden pixels.
  std::sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) { return a.distance < b.distance; });
  instances_.clear();
  for (Batch& b : batches_) {
    const size_t from = b.first;
    b.first = instances_.size();
    for (size_t i = from; i < from + b.count; ++i) instances_.push_back(InstanceOf(*items_[i].draw));
  }
  seeThroughFirst_ = instances_.size();
  for (size_t i = opaque_; i < items_.size(); ++i) instances_.push_back(InstanceOf(*items_[i].draw));
}

void GlScenePass::DrawInstances(const Batch& b) {
  const GLsizei count = b.coarse ? b.mesh->coarseCount : b.mesh->indexCount;
  const size_t first = b.coarse ? static_cast<size_t>(b.mesh->indexCount) : 0;
  glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(first * sizeof(std::uint32_t)), static_cast<GLsizei>(b.count));
}

void GlScenePass::DrawBatch(const Batch& b, FrameStats& stats) {
  meshes_.Bind(*b.mesh, b.first);
  glBindTexture(GL_TEXTURE_2D, b.texture);
  DrawInstances(b);
  ++stats.drawCalls;
}

// Each batch with the lights that reach it, nearest first. A depth pre-pass
// would shade each pixel once, but in the house it costs more than the
// overdraw it saves (rooms seen from inside hide little behind furniture).
void GlScenePass::DrawLit(const FrameView& v, FrameStats& stats) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind clockwise seen from outside (geometry/Mesh.h).
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  unsigned current = ~0u;
  std::optional<PixelRect> clip;
  for (const Batch& b : batches_) {
    if (b.lights != current) UseLit(v, current = b.lights, stats);
    if (b.scissor != clip) {
      clip = b.scissor;
      if (clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
    }
    DrawBatch(b, stats);
  }
  if (clip) glDisable(GL_SCISSOR_TEST);
  stats.lightsUsed = std::max(stats.lightsUsed, static_cast<int>(lights_.size()));
  WarmVariants(v);
}

namespace {

// At most this many variants are readied in one frame, so that readying
// them is no hitch of its own: a house of a torch and five lamps has a dozen,
// ready within the first frames after its load.
constexpr int kWarmedPerFrame = 4;

}  // namespace

// A software rasteriser (and many a phone's driver) makes a program's code
// for the state it is drawn in only when it is first drawn with; for the lit
// program that is tens of milliseconds, a hitch the first time the player
// looks where one more lamp reaches. The variants a view of this frame's
// lights can ask for are few (a count up to kMaxLights, how many of them are
// spots, whether the first has the shadow), so each is drawn with once,
// scissored to nothing, as soon as the frame has the lights that need it.
void GlScenePass::WarmVariants(const FrameView& v) {
  if (batches_.empty() || !warming_) return;
  int lights = 0, spots = 0;
  for (const RenderFrame::LightDraw& l : v.frame.lights) {
    if (!Shines(l)) continue;
    ++lights;
    if (l.type == LightType::Spot && &l != v.shadow.light) ++spots;  // the shadowed one has keys of its own
  }
  lights = std::min(lights, kMaxLights);
  const bool shadowed = v.shadow.drawn;
  const int fog = static_cast<int>(FogOf(v.frame.environment.fog).x);
  // Once every variant of these lights is ready, later frames of the same
  // lights have nothing to look up.
  const WarmedFor wanted{lights, spots, shadowed, fog, v.post.on};
  if (wanted == warmedFor_) return;
  // The two kinds of texture a surface has: the white one of an untextured
  // material, and a picture's, with mipmaps.
  const GLuint white = textures_.white();
  GLuint picture = white;
  for (const Batch& b : batches_)
    if (b.texture != white) {
      picture = b.texture;
      break;
    }
  int warmed = 0;
  bool scissored = false, meshBound = false;
  auto scissor = [&] {
    if (scissored) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    scissored = true;
  };
  auto warm = [&](const LitKey& key) {
    if (warmed >= kWarmedPerFrame) return;
    Lit& lit = LitVariant(key);
    if (lit.drawnWith) return;
    scissor();
    if (!meshBound) {
      meshes_.Bind(*batches_.back().mesh, batches_.back().first);
      meshBound = true;
    }
    lit.program->Use();
    glUniform1i(lit.texture, 0);
    if (key.shadow) {
      glUniform1i(lit.shadowMap, 1);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, v.map.depth());
      glActiveTexture(GL_TEXTURE0);
    }
    for (const GLuint texture : {white, picture}) {
      glBindTexture(GL_TEXTURE_2D, texture);
      glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
      if (picture == white) break;
    }
    lit.drawnWith = true;
    ++warmed;
  };
  // The unlit program of the frame's fog, in the blending its lines and
  // particles are drawn with: a mist or the guide line shown for the first
  // time is no hitch either.
  auto warmUnlit = [&] {
    Unlit& unlit = UnlitVariant({fog, v.post.on});
    if (unlit.drawnWith) return;
    scissor();
    glBindVertexArray(streamArray_);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    const std::array<float, 3 * kUnlitFloats> nothing{};
    glBufferData(GL_ARRAY_BUFFER, sizeof nothing, nothing.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    unlit.program->Use();
    glUniform1i(unlit.texture, 0);
    for (const GLuint texture : {white, picture}) {
      glBindTexture(GL_TEXTURE_2D, texture);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      if (picture == white) break;
    }
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    unlit.drawnWith = true;
    ++warmed;
  };
  try {
    warmUnlit();
    for (int count = 0; count <= lights; ++count) {
      // Without the shadow: up to `spots` spots among them; with it, the
      // shadowed spot first and up to `spots` more.
      for (int s = 0; s <= std::min(count, spots); ++s) warm({count, s, false, fog, v.post.on});
      if (shadowed && count > 0)
        for (int s = 1; s <= std::min(count, spots + 1); ++s) warm({count, s, true, fog, v.post.on});
    }
  } catch (const std::exception& e) {
    // A variant the driver refuses breaks the scene only if a view needs it.
    warming_ = false;
    Log::Error(fmt::format("Readying the scene's program variants: {}; the others are made when first drawn with",
                           e.what()));
  }
  if (scissored) glDisable(GL_SCISSOR_TEST);
  if (warmed < kWarmedPerFrame) warmedFor_ = wanted;
}

// The background colour where no opaque mesh was drawn (the depth test
// passes only at the cleared far plane), with the post pass's look that the
// composite would have given it. The state after it is DrawLit's.
void GlScenePass::DrawBackdrop(const Color& background, const Post& post, FrameStats& stats) {
  Backdrop().Use();
  glUniform3f(backdropColour_, background.r, background.g, background.b);
  backdropPost_.Set(post);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

// See-through meshes are few: all lights at once, farthest first.
void GlScenePass::DrawSeeThrough(const FrameView& v, FrameStats& stats) {
  if (opaque_ < items_.size()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (size_t i = opaque_; i < items_.size(); ++i) {
      const Item& it = items_[i];
      UseLit(v, it.lights, stats);
      DrawBatch({it.mesh, it.texture, it.lights, seeThroughFirst_ + (i - opaque_), 1, 0.f, it.coarse, {}}, stats);
    }
    glDisable(GL_BLEND);
  }
  glDepthMask(GL_TRUE);
}

// ---------------------------------------------------------------- lines, particles

void GlScenePass::PushVertex(Vec3 p, Vec2 uv, const Vec4& c) {
  stream_.insert(stream_.end(), {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
}

void GlScenePass::AppendLine(const RenderFrame::LineDraw& line, Vec3 eye) {
  const std::vector<Vec3>& p = line.points;
  const size_t n = p.size();
  const Color& m = line.material->color;
  const Vec4 colour(line.color.r * m.r, line.color.g * m.g, line.color.b * m.b, line.color.a * m.a);
  const float half = line.width * 0.5f;
  float total = 0.f;
  for (size_t i = 1; i < n; ++i) total += glm::distance(p[i - 1], p[i]);
  std::vector<Vec3> side(n);
  Vec3 last = kUp;
  for (size_t i = 0; i < n; ++i) {
    const Vec3 tangent = p[std::min(i + 1, n - 1)] - p[i > 0 ? i - 1 : 0];
    Vec3 s = glm::cross(tangent, eye - p[i]);
    // Seen end-on the band has no side; keep the last one.
    s = glm::length(s) > 1e-8f ? glm::normalize(s) : last;
    last = s;
    side[i] = s * half;
  }
  float along = 0.f;
  for (size_t i = 0; i + 1 < n; ++i) {
    const float u0 = total > 0.f ? along / total : 0.f;
    along += glm::distance(p[i], p[i + 1]);
    const float u1 = total > 0.f ? along / total : 1.f;
    const Vec3 a0 = p[i] - side[i], a1 = p[i] + side[i];
    const Vec3 b0 = p[i + 1] - side[i + 1], b1 = p[i + 1] + side[i + 1];
    PushVertex(a0, {u0, 0.f}, colour);
    PushVertex(b0, {u1, 0.f}, colour);
    PushVertex(b1, {u1, 1.f}, colour);
    PushVertex(a0, {u0, 0.f}, colour);
    PushVertex(b1, {u1, 1.f}, colour);
    PushVertex(a1, {u0, 1.f}, colour);
  }
}

void GlScenePass::AppendParticles(const RenderFrame::ParticleDraw& draw, Vec3 eye, Vec3 right, Vec3 up,
                                  Vec3 forward) {
  // Farthest first within the emitter, for blending.
  std::vector<std::pair<float, const ParticleEmitter::Particle*>> order;
  order.reserve(draw.particles.size());
  for (const ParticleEmitter::Particle& p : draw.particles) order.emplace_back(glm::dot(p.position - eye, forward), &p);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  const Color& m = draw.material->color;
  for (const auto& [depth, p] : order) {
    if (depth <= 0.f || p->size <= 0.f) continue;
    const Vec4 c(p->color.r * m.r, p->color.g * m.g, p->color.b * m.b, p->color.a * m.a);
    const Vec3 r = right * (p->size * 0.5f), u = up * (p->size * 0.5f);
    const Vec3 q = p->position;
    PushVertex(q - r - u, {0.f, 1.f}, c);
    PushVertex(q + r - u, {1.f, 1.f}, c);
    PushVertex(q + r + u, {1.f, 0.f}, c);
    PushVertex(q - r - u, {0.f, 1.f}, c);
    PushVertex(q + r + u, {1.f, 0.f}, c);
    PushVertex(q - r + u, {0.f, 0.f}, c);
  }
}

void GlScenePass::DrawUnlit(const FrameView& v, FrameStats& stats) {
  const RenderFrame& frame = v.frame;
  const RenderFrame::View& view = v.view;
  const Vec3 eye = v.eye;
  stream_.clear();
  runs_.clear();
  auto close = [&](GLuint texture, bool disc, const Color& emission, size_t from) {
    const size_t to = stream_.size() / kUnlitFloats;
    if (to > from) runs_.push_back({texture, disc, Vec3(emission.r, emission.g, emission.b), from, to - from});
  };
  for (const RenderFrame::LineDraw& line : frame.lines) {
    if (!view.cullingMask.Contains(line.layer) || line.points.size() < 2 || line.width <= 0.f) continue;
    const size_t from = stream_.size() / kUnlitFloats;
    AppendLine(line, eye);
    close(textures_.ForMaterial(*line.material), false, line.material->emission, from);
    stats.lineSegments += static_cast<int>(line.points.size() - 1);
  }
  const Vec3 right = glm::normalize(RowOf(view.view, 0));
  const Vec3 up = glm::normalize(RowOf(view.view, 1));
  const Vec3 forward = glm::normalize(RowOf(view.view, 2));
  // Emitters farthest first, by their middle particle.
  std::vector<std::pair<float, const RenderFrame::ParticleDraw*>> emitters;
  for (const RenderFrame::ParticleDraw& d : frame.particles) {
    if (!view.cullingMask.Contains(d.layer) || d.particles.empty()) continue;
    emitters.emplace_back(glm::dot(d.particles[d.particles.size() / 2].position - eye, forward), &d);
  }
  std::sort(emitters.begin(), emitters.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, d] : emitters) {
    const size_t from = stream_.size() / kUnlitFloats;
    AppendParticles(*d, eye, right, up, forward);
    stats.particlesDrawn += static_cast<int>((stream_.size() / kUnlitFloats - from) / 6);
    const bool textured = !d->material->texture.empty();
    close(textured ? textures_.ForMaterial(*d->material) : textures_.white(), !textured, d->material->emission, from);
  }
  if (runs_.empty()) return;

  glBindVertexArray(streamArray_);
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream_.size() * sizeof(float)), stream_.data(),
               GL_STREAM_DRAW);
  const Fog& fog = frame.environment.fog;
  const Vec4 f = FogOf(fog);
  Unlit& u = UnlitVariant({static_cast<int>(f.x), v.post.on});
  u.program->Use();
  if (!u.drawnWith) ++stats.variantsFirstDrawn;
  u.drawnWith = true;
  if (v.post.on) u.post.Set(v.post);
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(v.viewProjection));
  glUniform1i(u.texture, 0);
  glUniform3f(u.camera, eye.x, eye.y, eye.z);
  glUniform3f(u.fogColor, fog.color.r, fog.color.g, fog.color.b);
  glUniform4f(u.fog, f.x, f.y, f.z, f.w);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const UnlitRun& r : runs_) {
    glBindTexture(GL_TEXTURE_2D, r.texture);
    glUniform1i(u.disc, r.disc ? 1 : 0);
    glUniform3f(u.emission, r.emission.x, r.emission.y, r.emission.z);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
    ++stats.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine::gl
