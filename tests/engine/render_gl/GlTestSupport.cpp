/*
 * Drives the engine for the GL tests and turns what it drew into numbers. The fixture starts an
 * engine with a window, loads scenes into it and captures the last frame of a run; the free
 * functions then reduce a rectangle of that capture to a mean or a share. Both measures go through
 * one pixel walk, so they clip and round rectangles alike.
 */
#include "GlTestSupport.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/PlatformSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace gltest {

engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.content = HUSHABY_TEST_DIR "/render_gl/fixtures";
  o.headless = false;
  return o;
}

void GlTest::SetUp() {
  engine = std::make_unique<engine::Engine>(Options());
  auto* platform = engine->Get<engine::PlatformSystem>();
  ASSERT_NE(platform, nullptr);
  // ASSERT and SKIP return from this function only, so a derived SetUp must check for a skip or
  // fatal failure before it uses the engine or gl.
  if (!platform->window()) GTEST_SKIP() << "No GL context under this video driver: " << platform->windowError();
  gl = dynamic_cast<engine::GlRenderer*>(&engine->Get<engine::RenderSystem>()->renderer());
  ASSERT_NE(gl, nullptr) << "a window with a context, but the renderer did not start (see the log)";
}

void GlTest::TearDown() { engine.reset(); }

void GlTest::Load(const std::string& scene) {
  ASSERT_EQ(engine->scenes().LoadNow(scene), "");
  engine->Frames(1);
}

engine::Screenshot GlTest::Shot(int frames) {
  if (frames > 1) engine->Frames(frames - 1);
  // The capture is asked for just before the last frame: Shot(30) runs 29 frames, requests, then
  // runs the 30th. A count below 1 still runs one.
  gl->RequestCapture();
  engine->Frames(1);
  auto shot = gl->TakeCapture();
  EXPECT_TRUE(shot.has_value());
  return shot ? *shot : engine::Screenshot{};
}

engine::SceneObject& GlTest::Find(std::string_view path) {
  engine::SceneObject* o = engine->scenes().active().Find(path);
  if (!o) throw std::runtime_error("no object " + std::string(path));
  return *o;
}

engine::Vec2 GlTest::OnScreen(engine::Vec3 world) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) throw std::runtime_error("no main camera");
  const auto& screen = engine->screen();
  const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
  const engine::Vec4 clip = camera->ProjectionMatrix(aspect) * camera->ViewMatrix() * engine::Vec4(world, 1.f);
  // The divide by w assumes a point in front of the camera. NDC y points up and screen rows run
  // down, hence the flip: NDC (0, 0.5) on 320 x 180 lands at (160, 45).
  const engine::Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
  return {(ndc.x + 1.f) * 0.5f * static_cast<float>(screen.width),
          (1.f - ndc.y) * 0.5f * static_cast<float>(screen.height)};
}

namespace {

float Luma(engine::Color32 c) { return (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255.f; }

template <class F>
void ForEachPixel(const engine::Screenshot& shot, const engine::Rect& r, F&& f) {
  // Rounds outwards, so partly covered pixels count whole, and clips to the frame; a rectangle
  // outside it visits nothing, which the callers report as 0.
  const int x0 = std::max(0, static_cast<int>(std::floor(r.x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(r.y)));
  const int x1 = std::min(shot.width, static_cast<int>(std::ceil(r.x + r.width)));
  const int y1 = std::min(shot.height, static_cast<int>(std::ceil(r.y + r.height)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) f(shot.At(x, y));
}

}  // namespace

float Brightness(const engine::Screenshot& shot, const engine::Rect& r) {
  float sum = 0.f;
  int n = 0;
  ForEachPixel(shot, r, [&](engine::Color32 c) {
    sum += Luma(c);
    ++n;
  });
  return n ? sum / static_cast<float>(n) : 0.f;
}

float BrightnessAround(const engine::Screenshot& shot, engine::Vec2 p, int half) {
  const float h = static_cast<float>(half);
  // The extra 1 counts the centre pixel: half 2 around x 160.4 covers 158 to 162.
  return Brightness(shot, {std::round(p.x) - h, std::round(p.y) - h, 2.f * h + 1.f, 2.f * h + 1.f});
}

float LitShare(const engine::Screenshot& shot, const engine::Rect& r, float threshold) {
  int lit = 0, n = 0;
  ForEachPixel(shot, r, [&](engine::Color32 c) {
    lit += Luma(c) > threshold ? 1 : 0;
    ++n;
  });
  return n ? static_cast<float>(lit) / static_cast<float>(n) : 0.f;
}

}  // namespace gltest
