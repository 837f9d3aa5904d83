// hushaby: the game. It opens a window and plays on the real clock, paced to
// the target frame rate or the display's vertical sync. `--headless` runs
// without window or sound device on the manual clock, which is how tests,
// benchmarks and bug reports drive it; so does the QA console.
// `--autoplay` plays the game itself, from the splash to the end of level 4,
// through the same input path (app/autoplay/).
// `--component-reference` prints every registered type for scenes/README.md.
// `--screenshot` renders a number of frames of the manual clock in a window
// (the offscreen video driver will do) and writes the last one as PNG.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "app/CameraPath.h"
#include "app/CommandLine.h"
#include "app/ComponentReference.h"
#include "app/FrameTimes.h"
#include "app/GameCommands.h"
#include "app/GameTypes.h"
#include "app/QaConsole.h"
#include "app/autoplay/Autoplay.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceServices.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"

namespace {

bool QuitRequested(engine::Engine& engine) {
  auto* device = engine.Get<engine::DeviceServices>();
  return device && device->quitRequested();
}

// What the measuring flags add around a frame: the camera put on its path
// before it; after it, its GPU work waited out and its time written.
struct FrameProbe {
  std::optional<app::CameraPath> path;
  std::unique_ptr<app::FrameTimes> times;
  std::optional<app::CameraPath> recording;
  engine::GlRenderer* gl = nullptr;
  long frame = 0;

  void Run(engine::Engine& engine, double seconds) {
    if (path) path->Place(frame);
    const auto start = app::FrameTimes::Clock::now();
    engine.Frame(seconds);
    if (times) {
      if (gl) gl->Finish();
      times->Frame(start, app::FrameTimes::Clock::now());
    }
    if (recording)
      if (auto pose = app::CameraPath::MainCamera()) recording->poses.push_back(*pose);
    ++frame;
  }
};

autoplay::Autoplay::Options AutoplayOptions(const app::CommandLine& cl) {
  autoplay::Autoplay::Options options;
  options.seed = cl.seed.value_or(1);
  options.out = &std::cout;
  if (cl.fromLevel) options.firstLevel = *cl.fromLevel - 1;
  options.trace = cl.trace;
  return options;
}

int RunHeadless(engine::Engine& engine, FrameProbe& probe, const app::CommandLine& cl) {
  if (cl.autoplay)
    return autoplay::PlayHeadless(engine, AutoplayOptions(cl), [&](double seconds) { probe.Run(engine, seconds); });
  const long frames = cl.frames.value_or(600);
  for (long i = 0; i < frames && !QuitRequested(engine); ++i) probe.Run(engine, engine.options().frameSeconds);
  return 0;
}

int RunScreenshot(engine::Engine& engine, engine::GlRenderer& gl, FrameProbe& probe, const app::CommandLine& cl) {
  const long frames = std::max(1L, cl.frames.value_or(1));
  for (long i = 0; i < frames; ++i) {
    if (i == frames - 1) gl.RequestCapture();
    probe.Run(engine, engine.options().frameSeconds);
  }
  std::optional<engine::Screenshot> shot = gl.TakeCapture();
  if (!shot || !shot->WritePng(cl.screenshot)) {
    std::fprintf(stderr, "hushaby: the screenshot %s could not be written\n", cl.screenshot.string().c_str());
    return 1;
  }
  return 0;
}

int RunWindowed(engine::Engine& engine, const engine::Window& window, FrameProbe& probe, const app::CommandLine& cl) {
  auto& render = *engine.Get<engine::RenderSystem>();
  engine::FramePacer pacer;
  std::unique_ptr<autoplay::Autoplay> play;
  if (cl.autoplay) play = std::make_unique<autoplay::Autoplay>(engine, AutoplayOptions(cl));
  for (long i = 0; !cl.frames || i < *cl.frames; ++i) {
    const double period =
        engine::FramePacer::FramePeriod(render.vSyncCount(), engine.time().targetFrameRate, window.refreshRate());
    if (play) play->Tick();
    probe.Run(engine, pacer.Pace(period, render.vSyncCount() > 0));
    if (QuitRequested(engine) || (play && play->outcome() != autoplay::Autoplay::Outcome::Playing)) break;
  }
  return play ? autoplay::ExitStatus(*play) : 0;
}

int Run(const app::CommandLine& cl) {
  app::RegisterGameCommands();
  engine::EngineOptions options;
  if (!cl.content.empty()) options.content = cl.content;
  if (cl.packaged) options.generated.clear();
  options.dataDir = cl.dataDir.empty() ? app::DefaultDataDir() : cl.dataDir;
  options.frameSeconds = 1.0 / cl.fps;
  if (cl.seed) options.seed = *cl.seed;
  options.offline = cl.offline;
  options.headless = cl.headless || cl.console || cl.componentReference;
  engine::Engine engine(options);
  if (cl.componentReference) {
    std::fputs(app::ComponentReference(app::QaConsole(engine).Execute("types")["types"]).c_str(), stdout);
    return 0;
  }

  const engine::Window* window = nullptr;
  if (!options.headless) {
    auto* platform = engine.Get<engine::PlatformSystem>();
    if (!platform || !platform->window()) {
      std::fprintf(stderr, "hushaby: no window could be opened (%s); --headless plays without one\n",
                   platform ? platform->windowError().c_str() : "no platform layer");
      return 1;
    }
    window = platform->window().get();
  }
  auto* gl = dynamic_cast<engine::GlRenderer*>(&engine.Get<engine::RenderSystem>()->renderer());
  if (!options.headless && !gl) {
    std::fprintf(stderr, "hushaby: the renderer could not start; the log above says why\n");
    return 1;
  }

  std::string scene = cl.scene;
  if (scene.empty()) {
    try {
      scene = engine::StringOr(engine.buildSettings(), "startScene", "Splash", "settings/build.json");
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "hushaby: %s\n", e.what());
      return 2;
    }
  }
  FrameProbe probe;
  probe.gl = gl;
  if (!cl.cameraPath.empty()) probe.path = app::CameraPath::Read(cl.cameraPath);
  if (!cl.frameTimes.empty()) probe.times = std::make_unique<app::FrameTimes>(cl.frameTimes);
  if (!cl.recordCamera.empty()) probe.recording.emplace();
  if (cl.quality && !engine.Get<engine::RenderSystem>()->SetQualityLevel(*cl.quality, true)) {
    std::fprintf(stderr, "hushaby: there is no quality level %d\n", *cl.quality);
    return 2;
  }
  const auto loadStart = app::FrameTimes::Clock::now();
  if (std::string error = engine.scenes().LoadNow(scene); !error.empty()) {
    std::fprintf(stderr, "hushaby: %s\n", error.c_str());
    return 2;
  }
  if (probe.times) probe.times->Load(scene, loadStart, app::FrameTimes::Clock::now());
  for (const std::string& line : cl.commands) {
    if (app::QaConsole::Json answer = app::QaConsole(engine).Execute(line); !answer.value("ok", false)) {
      std::fprintf(stderr, "hushaby: --command %s: %s\n", line.c_str(), answer.dump().c_str());
      return 2;
    }
  }
  if (cl.console) return app::QaConsole(engine).Run(std::cin, std::cout);
  const int status = options.headless           ? RunHeadless(engine, probe, cl)
                     : !cl.screenshot.empty() ? RunScreenshot(engine, *gl, probe, cl)
                                              : RunWindowed(engine, *window, probe, cl);
  if (probe.recording) probe.recording->Write(cl.recordCamera);
  return status;
}

// Ends a headless process once the game has shut itself down: everything it
// keeps is written and closed by the engine's teardown, and no GL driver is
// loaded, so the C library's exit would only run the shared libraries' own
// teardown, paging in their code for it (a megabyte at the peak of a
// headless run). Sanitizer builds exit as usual, for the leak check.
[[noreturn]] void ExitHeadless(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  std::exit(status);
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  std::exit(status);
#endif
#endif
  std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  app::RegisterGameTypes();
  app::CommandLine cl;
  try {
    cl = app::ParseCommandLine({argv + 1, argv + argc});
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "hushaby: %s\n%s", e.what(), app::Usage().c_str());
    return 2;
  }
  if (cl.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  int status = 1;
  try {
    status = Run(cl);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hushaby: %s\n", e.what());
  }
  if (cl.headless || cl.console || cl.componentReference) ExitHeadless(status);
  return status;
}
