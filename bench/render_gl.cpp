// Frame time of the GL renderer: a 300-object test room lit by the torch,
// 1280 x 720, at quality levels 0 and 3, and at level 3 with the house's
// models (bench/HouseArt.h) in place of the furniture's primitives. Each iteration is one whole frame
// (engine and renderer) waited out to the end of its GPU work; the p50 and
// p99 of 600 such frames are reported as counters. Without a display it
// runs on the offscreen video driver (Mesa llvmpipe), two rasteriser threads:
//   build/bench/bench_render_gl
// SDL_VIDEODRIVER, LP_NUM_THREADS and HUSHABY_GL from the environment win.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/CameraPath.h"
#include "bench/BenchMain.h"
#include "bench/HouseArt.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/geometry/Model.h"
#include "engine/math/Random.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Quality.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace {

using engine::Vec2;
using engine::Vec3;

engine::SceneObject& Solid(engine::Scene& scene, const char* name, engine::PrimitiveShape shape, Vec3 at, Vec3 size,
                           engine::Color colour) {
  auto& o = scene.CreateObject(name);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalScale(size);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.shape = shape;
  r.color = colour;
  return o;
}

engine::SceneObject& Widget(engine::SceneObject& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 offset) {
  auto& o = parent.CreateChild(name);
  auto& l = o.AddComponent<engine::RectLayout>();
  l.anchorMin = l.anchorMax = l.pivot = anchor;
  l.size = size;
  l.offset = offset;
  return o;
}

using Models = std::vector<std::shared_ptr<engine::Model>>;

// Puts `model` in place of a piece's primitive, filling the same box and
// standing on the floor, drawn in its own colours.
void Furnish(engine::SceneObject& piece, const std::shared_ptr<engine::Model>& model, Vec3 size) {
  auto& r = *piece.GetComponent<engine::MeshRenderer>();
  r.SetModel(model);
  r.color = engine::Color{};
  Vec3 lo, hi;
  model->Bounds(lo, hi);
  const Vec3 scale = size / glm::max(hi - lo, Vec3(0.01f));
  piece.transform().SetLocalScale(scale);
  Vec3 at = piece.transform().localPosition();
  at.y = -lo.y * scale.y;
  piece.transform().SetLocalPosition(at);
}

// A 24 x 24 m room with walls and a ceiling, 294 pieces of furniture on a
// grid (primitives, or the given models in turn), the player's torch with
// its shadow, four lamps, a mist, the guide line and the in-play HUD: 300
// mesh renderers in all.
void BuildRoom(engine::Engine& e, const Models& models = {}) {
  auto& scene = e.scenes().active();
  engine::Random random(7);
  const engine::Color wall{0.45f, 0.43f, 0.4f, 1.f};
  // Nothing lies under the floor for it to shadow.
  Solid(scene, "Floor", engine::PrimitiveShape::Plane, {0, 0, 0}, {24, 1, 24}, {0.4f, 0.35f, 0.3f, 1.f})
      .GetComponent<engine::MeshRenderer>()
      ->castShadows = false;
  Solid(scene, "Ceiling", engine::PrimitiveShape::Box, {0, 3.05f, 0}, {24, 0.1f, 24}, wall);
  Solid(scene, "North", engine::PrimitiveShape::Box, {0, 1.5f, 12}, {24, 3, 0.2f}, wall);
  Solid(scene, "South", engine::PrimitiveShape::Box, {0, 1.5f, -12}, {24, 3, 0.2f}, wall);
  Solid(scene, "East", engine::PrimitiveShape::Box, {12, 1.5f, 0}, {0.2f, 3, 24}, wall);
  Solid(scene, "West", engine::PrimitiveShape::Box, {-12, 1.5f, 0}, {0.2f, 3, 24}, wall);
  const engine::PrimitiveShape shapes[] = {engine::PrimitiveShape::Box, engine::PrimitiveShape::Box,
                                           engine::PrimitiveShape::Cylinder, engine::PrimitiveShape::Sphere};
  for (int i = 0; i < 294; ++i) {
    const float x = -10.5f + 1.5f * static_cast<float>(i % 15);
    const float z = -10.5f + 1.1f * static_cast<float>(i / 15);
    const Vec3 size{random.Range(0.3f, 0.9f), random.Range(0.3f, 1.6f), random.Range(0.3f, 0.9f)};
    const engine::Color c{random.Range(0.3f, 0.9f), random.Range(0.3f, 0.8f), random.Range(0.2f, 0.7f), 1.f};
    auto& piece = Solid(scene, "Furniture", shapes[i % 4], {x, size.y * 0.5f, z}, size, c);
    piece.transform().SetLocalEulerAngles({0, random.Range(0.f, 90.f), 0});
    if (!models.empty()) Furnish(piece, models[static_cast<size_t>(i) % models.size()], size);
  }

  auto& player = scene.CreateObject("Player");
  player.transform().SetLocalPosition({0, 1.6f, -11});
  auto& eye = player.CreateChild("Camera");
  eye.SetTag("MainCamera");
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.fieldOfView = 65.f;
  camera.nearClipPlane = 0.05f;
  camera.farClipPlane = 60.f;
  auto& torchObject = eye.CreateChild("Torch");
  torchObject.transform().SetLocalPosition({0.25f, -0.2f, 0.1f});
  auto& torch = torchObject.AddComponent<engine::Light>();
  torch.lightType = engine::LightType::Spot;
  torch.color = {1.f, 0.9f, 0.75f, 1.f};
  torch.intensity = 5.f;
  torch.range = 20.f;
  torch.spotAngle = 50.f;
  torch.shadows = true;
  for (int i = 0; i < 4; ++i) {
    auto& lamp = scene.CreateObject("Lamp");
    lamp.transform().SetLocalPosition({i < 2 ? -8.f : 8.f, 2.5f, i % 2 ? 8.f : -4.f});
    auto& l = lamp.AddComponent<engine::Light>();
    l.color = {0.4f, 0.6f, 1.f, 1.f};
    l.intensity = 1.2f;
    l.range = 6.f;
  }
  engine::RenderSettings::SetAmbientLight({0.04f, 0.04f, 0.06f, 1.f});
  engine::Fog fog;
  fog.enabled = true;
  fog.color = {0.01f, 0.01f, 0.02f, 1.f};
  fog.density = 0.05f;
  engine::RenderSettings::SetFog(fog);

  auto& mist = scene.CreateObject("Mist");
  mist.transform().SetLocalPosition({0, 0.2f, -4});
  auto& emitter = mist.AddComponent<engine::ParticleEmitter>();
  emitter.rate = 60.f;
  emitter.lifetime = 3.f;
  emitter.size = 0.5f;
  emitter.endSize = 1.2f;
  emitter.color = {0.6f, 0.7f, 0.9f, 0.2f};
  emitter.spread = 60.f;
  auto& guide = scene.CreateObject("Guide").AddComponent<engine::LineRenderer>();
  guide.width = 0.08f;
  guide.color = {1.f, 0.8f, 0.3f, 0.9f};
  guide.SetPositions({{0, 0.02f, -10}, {0, 0.02f, -6}, {3, 0.02f, -3}, {3, 0.02f, 4}, {-2, 0.02f, 8}});

  auto& hud = scene.CreateObject("Hud");
  hud.AddComponent<engine::Canvas>();
  auto& task = Widget(hud, "Task", {0.5f, 0.f}, {1000, 60}, {0, 20}).AddComponent<engine::Text>();
  task.text = "Settle baby on diaper changing desk.";
  task.fontSize = 40.f;
  task.alignment = engine::TextAlignment::Top;
  auto& pad = Widget(hud, "Joystick", {0.f, 1.f}, {260, 260}, {40, -40});
  pad.AddComponent<engine::Image>().color = {1, 1, 1, 0.3f};
  Widget(pad, "Thumb", {0.5f, 0.5f}, {110, 110}, {0, 0}).AddComponent<engine::Image>().color = {1, 1, 1, 0.6f};
  const char* buttons[] = {"Action", "Stealth", "Pause"};
  for (int i = 0; i < 3; ++i) {
    auto& b = Widget(hud, buttons[i], {1.f, 1.f}, {150, 150}, {-40.f - 180.f * static_cast<float>(i), -40});
    b.AddComponent<engine::Image>().color = {1, 1, 1, 0.5f};
    b.AddComponent<engine::Button>().pressAction = buttons[i];
    auto& label = Widget(b, "Label", {0.5f, 0.5f}, {150, 40}, {0, 0}).AddComponent<engine::Text>();
    label.text = buttons[i];
    label.fontSize = 28.f;
    label.alignment = engine::TextAlignment::Centre;
  }
}

// A windowed engine's options: these benchmarks draw.
engine::EngineOptions Windowed() {
  engine::EngineOptions options;
  options.headless = false;
  return options;
}

// The engine's GL renderer, or null with the benchmark skipped where the
// video driver gives no window or context.
engine::GlRenderer* GlOf(engine::Engine& e, benchmark::State& state) {
  auto* gl = dynamic_cast<engine::GlRenderer*>(&e.Get<engine::RenderSystem>()->renderer());
  if (!gl) state.SkipWithError("no GL renderer: no window or context under this video driver");
  return gl;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// CPU time of every thread of the process (the rasteriser's too), in ms: on
// a loaded machine a steadier measure of the work a frame asks than its
// wall time.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void TorchRoom(benchmark::State& state, bool withModels) {
  engine::Engine e(Windowed());
  auto* gl = GlOf(e, state);
  if (!gl) return;
  std::optional<bench::HouseArt> art;
  Models models;
  if (withModels) {
    art.emplace();
    e.resources().AddRoot(art->root);
    for (const std::string& path : art->models) {
      auto model = e.resources().Load<engine::Model>(path);
      if (!model) {
        state.SkipWithError(("could not load " + path).c_str());
        return;
      }
      models.push_back(std::move(model));
    }
  }
  BuildRoom(e, models);
  engine::QualitySettings::SetLevel(static_cast<int>(state.range(0)), true);
  auto& player = e.scenes().active().Find("Player")->transform();
  // The player looks about the room; the view and what it culls change.
  float yaw = 0.f;
  auto step = [&] {
    yaw += 0.3f;
    player.SetLocalEulerAngles({0, 25.f * std::sin(yaw * 0.05f), 0});
    e.Frame(1.0 / 60.0);
    gl->Finish();
  };
  for (int i = 0; i < 60; ++i) step();  // shaders, buffers and the mist settle

  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    step();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["meshes"] = gl->stats().meshesDrawn;
  state.counters["draws"] = gl->stats().drawCalls;
  state.SetLabel(art ? fmt::format("{}, {} models{}", gl->description(), models.size(), art->standIn ? " (stand-ins)" : "")
                     : gl->description());
}

void BM_TorchRoom(benchmark::State& state) { TorchRoom(state, false); }
BENCHMARK(BM_TorchRoom)->Arg(0)->Arg(3)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TorchRoomModels(benchmark::State& state) { TorchRoom(state, true); }
BENCHMARK(BM_TorchRoomModels)->Arg(3)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Gameplay house (the render tests' copy of it, with the game's models
// and project settings) along the autoplay's route through the four levels
// (bench/autoplay_path.txt, the camera poses bench/run renders too): one
// whole frame an iteration, the camera at the route's next pose, so the
// frames differ as a player's do.
constexpr int kRouteFrames = 360;  // the recorded route's poses; a shorter route wraps round

void BM_House(benchmark::State& state) {
  engine::Engine e(Windowed());
  auto* gl = GlOf(e, state);
  if (!gl) return;
  engine::QualitySettings::SetLevel(static_cast<int>(state.range(0)), true);
  const std::string loaded = e.scenes().LoadNow(HUSHABY_SCENES_DIR "/../tests/engine/render_gl/fixtures/GameplayHouse.json");
  if (!loaded.empty()) {
    state.SkipWithError(loaded.c_str());
    return;
  }
  app::CameraPath route;
  try {
    route = app::CameraPath::Read(HUSHABY_SCENES_DIR "/../bench/autoplay_path.txt");
  } catch (const std::runtime_error& error) {
    state.SkipWithError(error.what());
    return;
  }
  long frame = 0;
  auto step = [&] {
    route.Place(frame++ % static_cast<long>(route.poses.size()));
    e.Frame(1.0 / 60.0);
    gl->Finish();
  };
  for (int i = 0; i < 30; ++i) step();  // shaders and buffers settle
  frame = 0;
  std::vector<double> ms;
  long draws = 0, meshes = 0;
  const double cpuStart = ProcessCpuMs();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    step();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    draws += gl->stats().drawCalls;
    meshes += gl->stats().meshesDrawn;
  }
  const auto n = static_cast<double>(ms.size());
  state.counters["work_ms"] = (ProcessCpuMs() - cpuStart) / n;
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["meshes"] = static_cast<double>(meshes) / n;
  state.counters["draws"] = static_cast<double>(draws) / n;
  const engine::PixelSize size = gl->window().drawableSize();
  state.SetLabel(fmt::format("{} at {}x{}", gl->description(), size.width, size.height));
}
BENCHMARK(BM_House)
    ->ArgName("quality")
    ->DenseRange(0, 3)
    ->Iterations(kRouteFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What one full-screen pass costs at the window's size, whatever draws it:
// the floor under any frame that has a post pass or an upscale, and the
// llvmpipe facts the renderer's shaders are shaped by (a texture read costs
// several times a flat fill; a branch no pixel takes still costs its body).
// Each iteration is one pass onto the window, waited out with glFinish.
constexpr const char* kFlatFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.2, 0.3, 0.4, 1.0); }
)";

// Two texture reads, in a branch that no pixel takes when SKIP is 1.
constexpr const char* kSampleFragment = R"(
uniform sampler2D uScene;
uniform float uGrain;
out vec4 fragColor;
void main() {
  vec4 c = vec4(0.2, 0.3, 0.4, 1.0);
#if SKIP
  if (gl_FragCoord.x < uGrain - 1.0) {
#else
  {
#endif
    c += texture(uScene, gl_FragCoord.xy * 0.001);
    c += texture(uScene, gl_FragCoord.xy * 0.002);
  }
  fragColor = c;
}
)";

// The post pass's vignette and grain without reading the scene: blended
// onto what is drawn (colour + what is there times alpha), after the
// composite's own noise.
const std::string kOverlayFragment = std::string(engine::gl::kGrainNoise) + R"(
uniform highp vec2 uResolution;
uniform highp float uSeed;
uniform float uVignette;
uniform float uGrain;
out vec4 fragColor;
void main() {
  vec2 q = (gl_FragCoord.xy / uResolution - 0.5) * vec2(1.6, 1.28);
  float v = 1.0 - uVignette * clamp((dot(q, q) - 0.12) * 1.3, 0.0, 1.0);
  float g = (Hash(floor(gl_FragCoord.xy) + vec2(uSeed * 17.0, uSeed * 29.0)) - 0.5) * uGrain;
  fragColor = vec4(vec3(max(g, 0.0)), v * (1.0 + min(g, 0.0)));
}
)";

// The 2x upscale of a half-sized scene as whole texels, addressed by
// integer: the composite's nearest read without its coordinate.
constexpr const char* kHalfFetchFragment = R"(
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
  fragColor = vec4(texelFetch(uScene, ivec2(gl_FragCoord.xy) >> 1, 0).rgb, 1.0);
}
)";

enum class PassOp { Clear, Blit, Draw };
struct FullScreenPass {
  const char* name;
  PassOp op;
  const char* fragment;  // for Draw
  const char* defines;
  bool blend;
  int shrink = 1;  // the texture read is the window's size divided by this
};
const FullScreenPass kFullScreenPasses[] = {
    {"clear", PassOp::Clear, nullptr, "", false},
    {"flat colour", PassOp::Draw, kFlatFragment, "", false},
    {"texel copy", PassOp::Draw, engine::gl::kCompositeFragment, "#define EXACT 1\n#define POST 0\n", false},
    {"texel copy with vignette and grain", PassOp::Draw, engine::gl::kCompositeFragment,
     "#define EXACT 1\n#define POST 1\n", false},
    {"framebuffer blit", PassOp::Blit, nullptr, "", false},
    {"two texture reads", PassOp::Draw, kSampleFragment, "#define SKIP 0\n", false},
    {"two texture reads in a branch none takes", PassOp::Draw, kSampleFragment, "#define SKIP 1\n", false},
    {"vignette and grain blended on", PassOp::Draw, kOverlayFragment.c_str(), "", true},
    {"2x upscale, nearest read (the composite at quality 0)", PassOp::Draw, engine::gl::kCompositeFragment,
     "#define EXACT 0\n#define POST 0\n", false, 2},
    {"2x upscale, texel fetch", PassOp::Draw, kHalfFetchFragment, "", false, 2},
    {"2x upscale, framebuffer blit", PassOp::Blit, nullptr, "", false, 2},
};

void BM_FullScreenPass(benchmark::State& state) {
  namespace gl = engine::gl;
  const FullScreenPass& pass = kFullScreenPasses[state.range(0)];
  engine::Engine e(Windowed());
  auto* renderer = GlOf(e, state);
  if (!renderer) return;
  const engine::PixelSize size = renderer->window().drawableSize();
  std::optional<gl::GlProgram> program;
  if (pass.op == PassOp::Draw)
    program.emplace(renderer->window().contextKind(), pass.name, gl::kCompositeVertex, pass.fragment, pass.defines);
  GLuint texture = 0, framebuffer = 0, array = 0;
  gl::glGenTextures(1, &texture);
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  const engine::PixelSize read{size.width / pass.shrink, size.height / pass.shrink};
  std::vector<std::uint8_t> pixels(static_cast<size_t>(read.width) * static_cast<size_t>(read.height) * 4, 90);
  gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, read.width, read.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl::glGenFramebuffers(1, &framebuffer);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::glGenVertexArrays(1, &array);
  gl::glBindVertexArray(array);
  gl::glViewport(0, 0, size.width, size.height);
  gl::glDisable(GL_DEPTH_TEST);
  gl::glClearColor(0.1f, 0.1f, 0.1f, 1.f);
  if (pass.blend) {
    gl::glEnable(GL_BLEND);
    gl::glBlendFuncSeparate(GL_ONE, GL_SRC_ALPHA, GL_ZERO, GL_ONE);
  } else {
    gl::glDisable(GL_BLEND);
  }
  if (program) {
    program->Use();
    gl::glUniform1i(program->Uniform("uScene"), 0);
    gl::glUniform2f(program->Uniform("uResolution"), static_cast<float>(size.width), static_cast<float>(size.height));
    gl::glUniform1f(program->Uniform("uSeed"), 3.f);
    gl::glUniform1f(program->Uniform("uVignette"), 0.55f);
    gl::glUniform1f(program->Uniform("uGrain"), 0.07f);
  }
  auto once = [&] {
    switch (pass.op) {
      case PassOp::Clear:
        gl::glClear(GL_COLOR_BUFFER_BIT);
        break;
      case PassOp::Draw:
        gl::glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
      case PassOp::Blit:
        gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        gl::glBlitFramebuffer(0, 0, read.width, read.height, 0, 0, size.width, size.height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        break;
    }
    renderer->Finish();
  };
  for (int i = 0; i < 20; ++i) once();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    once();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  gl::glDisable(GL_BLEND);
  gl::glBindVertexArray(0);
  gl::glDeleteVertexArrays(1, &array);
  gl::glDeleteFramebuffers(1, &framebuffer);
  gl::glDeleteTextures(1, &texture);
  program.reset();
  state.SetLabel(fmt::format("{} at {}x{}", pass.name, size.width, size.height));
}
BENCHMARK(BM_FullScreenPass)
    ->ArgName("pass")
    ->DenseRange(0, static_cast<int>(std::size(kFullScreenPasses)) - 1)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LP_NUM_THREADS", "2", 0);
  return bench::RunBenchmarks(argc, argv);
}
