#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlMeshes.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlScenePass.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/GlTargets.h"
#include "engine/render/gl/GlTextures.h"
#include "engine/render/gl/GlUiPass.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

using namespace engine::gl;

// How dark the post pass makes the corners, and how strong its grain is.
constexpr float kVignette = 0.55f;
constexpr float kGrain = 0.07f;
// Resources whose meshes or pictures are gone are freed this often.
constexpr long kSweepFrames = 120;

std::string GlString(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "";
}

// Whether the driver's version string names at least what the kind needs.
bool NewEnough(GlContextKind kind, const std::string& version) {
  int major = 0, minor = 0;
  const char* at = version.c_str();
  if (kind == GlContextKind::Es30) {
    if (version.rfind("OpenGL ES ", 0) != 0) return false;
    at += std::strlen("OpenGL ES ");
  }
  if (std::sscanf(at, "%d.%d", &major, &minor) != 2) return false;
  return kind == GlContextKind::Es30 ? major >= 3 : (major > 3 || (major == 3 && minor >= 3));
}

}  // namespace

GlRenderer::GlRenderer(Engine& engine, std::shared_ptr<Window> window) : engine_(engine), window_(std::move(window)) {
  window_->MakeCurrent();
  gl::Load();
  const std::string version = GlString(GL_VERSION);
  description_ = fmt::format("{} ({})", version, GlString(GL_RENDERER));
  if (!NewEnough(window_->contextKind(), version))
    throw std::runtime_error(fmt::format("the context is too old: {}", description_));
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  maxTextureSize_ = std::max(64, static_cast<int>(maxSize));

  textures_ = std::make_unique<GlTextures>();
  meshes_ = std::make_unique<GlMeshes>();
  scene_ = std::make_unique<GlScenePass>(window_->contextKind(), *meshes_, *textures_);
  ui_ = std::make_unique<GlUiPass>(window_->contextKind(), *textures_);
  glGenVertexArrays(1, &emptyArray_);
  target_ = std::make_unique<GlSceneTarget>();
  shadowMap_ = std::make_unique<GlShadowMap>();
  Log::Info(fmt::format("Drawing with {}", description_));
}

GlRenderer::~GlRenderer() {
  window_->MakeCurrent();
  shadowMap_.reset();
  target_.reset();
  glDeleteVertexArrays(1, &emptyArray_);
  for (auto& row : composites_)
    for (CompositeProgram& c : row) c.program.reset();
  ui_.reset();
  scene_.reset();
  meshes_.reset();
  textures_.reset();
}

void GlRenderer::ApplyQuality(const QualityLevel& level) {
  level_ = level;
  sceneBroken_ = false;
  textures_->SetTrilinear(level.trilinearFiltering);
  ResizeTargets(window_->drawableSize(), false, false);
}

void GlRenderer::ApplyVSync(int count) {
  if (!window_->SetSwapInterval(count) && count > 0)
    Log::Info(fmt::format("The display takes a swap interval of {} rather than {}; the frame pacing makes up the rest",
                          window_->swapInterval(), count));
}

// The scene target is made by the first frame that draws the scene, the
// shadow map by the first that has a view to cast in; once made they follow
// the quality level and the window. A scene of UI alone (the splash, the
// menus) pays for neither.
void GlRenderer::ResizeTargets(PixelSize screen, bool scene, bool views) {
  if (sceneBroken_) return;
  const PixelSize size = SceneSize(screen);
  try {
    if (Straight(screen))
      target_->Resize({});  // not needed while the scene has the window's size
    else if (scene || target_->size().width > 0)
      target_->Resize(size);
    if (views || shadowMap_->size() > 0) shadowMap_->Resize(std::min(level_.shadowMapResolution, maxTextureSize_));
  } catch (const std::exception& e) {
    sceneBroken_ = true;
    Log::Error(fmt::format("Drawing target: {}; the scene is not drawn", e.what()));
  }
}

PixelSize GlRenderer::SceneSize(PixelSize screen) const {
  const float scale = std::clamp(level_.renderScale, 0.25f, 2.f);
  auto scaled = [&](int side) {
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(side) * scale)), 1, maxTextureSize_);
  };
  return {scaled(screen.width), scaled(screen.height)};
}

// A scene of the window's size is drawn straight into the window (which
// then needs a depth buffer of its own), with the post pass in its shaders:
// a phone's GPU no longer stores a window-sized colour and depth target each
// frame and reads it back for the composite. On llvmpipe it is about even:
// the post work moves into every pixel the scene shades (bench/README.md).
bool GlRenderer::Straight(PixelSize screen) const {
  return window_->depthBits() > 0 && SceneSize(screen) == screen;
}

gl::Post GlRenderer::PostFor(PixelSize screen) const {
  return {level_.postProcessing, screen, static_cast<float>(frames_ % 997), kVignette, kGrain};
}

void GlRenderer::Draw(const RenderFrame& frame) {
  stats_ = {};
  const PixelSize screen = window_->drawableSize();
  if (screen.width <= 0 || screen.height <= 0) return;  // minimised
  ++frames_;
  const auto* ui = engine_.Get<UiSystem>();
  // Under an opaque backdrop nobody sees the scene: neither it nor the
  // composite is drawn, and the UI paints every pixel.
  const bool hidden = ui && GlUiPass::CoversScreen(*ui, screen);
  const bool straight = Straight(screen);
  ResizeTargets(screen, !hidden, !hidden && !frame.views.empty());
  stats_.sceneSize = straight && !hidden ? screen : target_->size();
  stats_.shadowMapSize = shadowMap_->size();
  stats_.postProcessing = level_.postProcessing;
  if (!sceneBroken_ && !hidden) {
    try {
      const GlScenePass::Shadow shadow = scene_->DrawShadow(frame, *shadowMap_, stats_);
      if (straight)
        scene_->DrawViews(frame, shadow, *shadowMap_, {0, screen}, PostFor(screen), stats_);
      else
        scene_->DrawViews(frame, shadow, *shadowMap_, target_->surface(), {}, stats_);
    } catch (const std::exception& e) {
      // A shader variant the driver refuses: the scene cannot be drawn.
      sceneBroken_ = true;
      Log::Error(fmt::format("The scene cannot be drawn: {}", e.what()));
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screen.width, screen.height);
  if (!sceneBroken_ && !hidden && !straight) {
    try {
      Composite(screen);  // covers every pixel: no clear first
    } catch (const std::exception& e) {
      sceneBroken_ = true;
      Log::Error(fmt::format("The scene cannot be shown: {}", e.what()));
    }
  }
  if (sceneBroken_ || hidden) {
    // Under a backdrop too: a cleared window is written, not read, before
    // the UI blends over it, which on a software rasteriser spares the first
    // frame a fault per page of the window read before it is written.
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (ui) ui_->Draw(*ui, screen, stats_);
  if (captureRequested_) Capture(screen);

  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    if (errorsLogged_ < 10) Log::Error(fmt::format("OpenGL error 0x{:x} in frame {}", error, frames_));
    if (++errorsLogged_ == 10) Log::Error("Further OpenGL errors are not logged");
  }
  window_->Swap();
  if (frames_ > 1) PrepareNext();  // not while the first frame is awaited
  if (frames_ % kSweepFrames == 0) {
    meshes_->Sweep();
    textures_->Sweep();
  }
}

GlRenderer::CompositeProgram& GlRenderer::CompositeFor(bool exact, bool post) {
  CompositeProgram& c = composites_[exact ? 1 : 0][post ? 1 : 0];
  if (c.program) return c;
  c.program = std::make_unique<GlProgram>(window_->contextKind(), "composite", kCompositeVertex, kCompositeFragment,
                                          fmt::format("#define EXACT {}\n#define POST {}\n", exact ? 1 : 0,
                                                      post ? 1 : 0));
  c.scene = c.program->Uniform("uScene");
  c.post.Find(*c.program);
  return c;
}

// After the frame is presented: the scene's usual programs first (the next
// scene may have a camera), then the composites of the other quality levels.
void GlRenderer::PrepareNext() {
  if (!preparing_) return;
  try {
    if (scene_->PrepareNext(level_.postProcessing && Straight(window_->drawableSize()))) return;
    for (int exact = 1; exact >= 0; --exact)
      for (int post = 1; post >= 0; --post)
        if (!composites_[exact][post].program) {
          CompositeFor(exact == 1, post == 1);
          return;
        }
    preparing_ = false;
  } catch (const std::exception& e) {
    // Not tried again ahead of time; a frame that draws with it says so.
    preparing_ = false;
    Log::Error(fmt::format("Preparing the programs: {}", e.what()));
  }
}

void GlRenderer::Composite(PixelSize screen) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  const CompositeProgram& c = CompositeFor(target_->size() == screen, level_.postProcessing);
  c.program->Use();
  glActiveTexture(GL_TEXTURE0);
  // A scene of a whole fraction of the window's size (the lowest level's
  // half) is scaled up by repeating each pixel, which reads one texel where
  // filtering reads four: on llvmpipe the upscale costs about a third less.
  // Other fractions are filtered, or their pixels would repeat unevenly.
  const PixelSize scene = target_->size();
  target_->SampleNearest(scene.width > 0 && scene.height > 0 && screen.width % scene.width == 0 &&
                         screen.height % scene.height == 0 &&
                         screen.width / scene.width == screen.height / scene.height);
  glBindTexture(GL_TEXTURE_2D, target_->colour());
  glUniform1i(c.scene, 0);
  if (level_.postProcessing) c.post.Set(PostFor(screen));
  glBindVertexArray(emptyArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats_.drawCalls;
}

void GlRenderer::Capture(PixelSize screen) {
  captureRequested_ = false;
  Screenshot shot;
  shot.width = screen.width;
  shot.height = screen.height;
  const size_t row = static_cast<size_t>(screen.width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<size_t>(screen.height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, screen.width, screen.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL's rows start at the bottom; pictures start at the top.
  shot.rgba.resize(bottomUp.size());
  for (int y = 0; y < screen.height; ++y)
    std::memcpy(&shot.rgba[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(screen.height - 1 - y) * row],
                row);
  for (size_t i = 3; i < shot.rgba.size(); i += 4) shot.rgba[i] = 255;
  capture_ = std::move(shot);
}

std::optional<Screenshot> GlRenderer::TakeCapture() {
  std::optional<Screenshot> out = std::move(capture_);
  capture_.reset();
  return out;
}

void GlRenderer::Finish() { glFinish(); }

}  // namespace engine
