// hushaby: the game. It opens a window and plays on the real clock, paced to
// the target frame rate or the display's vertical sync. `--headless` runs
// without window or sound device on the manual clock, which is how tests,
// benchmarks and bug reports drive it; so does the QA console.
// `--autoplay` plays the game itself, from the splash to the end of level 4,
// through the same input path (app/autoplay/).
// `--screenshot` renders a number of frames of the manual clock in a window
// (the offscreen video driver will do) and writes the last one as PNG.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/GameCommands.h"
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

int RunHeadless(engine::Engine& engine, const app::CommandLine& cl) {
  const long frames = cl.frames.value_or(600);
  for (long i = 0; i < frames && !QuitRequested(engine); ++i) engine.Frame(engine.options().frameSeconds);
  return 0;
}

int RunScreenshot(engine::Engine& engine, engine::GlRenderer& gl, const app::CommandLine& cl) {
  const long frames = std::max(1L, cl.frames.value_or(1));
  for (long i = 0; i < frames; ++i) {
    if (i == frames - 1) gl.RequestCapture();
    engine.Frame(engine.options().frameSeconds);
  }
  std::optional<engine::Screenshot> shot = gl.TakeCapture();
  if (!shot || !shot->WritePng(cl.screenshot)) {
    std::fprintf(stderr, "hushaby: the screenshot %s could not be written\n", cl.screenshot.string().c_str());
    return 1;
  }
  return 0;
}

autoplay::Autoplay::Options AutoplayOptions(const app::CommandLine& cl) {
  autoplay::Autoplay::Options options;
  options.seed = cl.seed.value_or(1);
  options.out = &std::cout;
  options.firstLevel = cl.fromLevel - 1;
  options.trace = cl.trace;
  return options;
}

// One frame's simulation seconds a line, in milliseconds.
bool WriteFrameTimes(const std::filesystem::path& file, const std::vector<double>& seconds) {
  std::ofstream out(file);
  for (double s : seconds) out << s * 1000.0 << "\n";
  return static_cast<bool>(out);
}

int RunAutoplayHeadless(engine::Engine& engine, const app::CommandLine& cl) {
  std::vector<double> frameSeconds;
  const int status = autoplay::PlayHeadless(engine, AutoplayOptions(cl), cl.frameTimes.empty() ? nullptr : &frameSeconds);
  if (!cl.frameTimes.empty() && !WriteFrameTimes(cl.frameTimes, frameSeconds)) {
    std::fprintf(stderr, "hushaby: the frame times %s could not be written\n", cl.frameTimes.string().c_str());
    return 1;
  }
  return status;
}

int RunWindowed(engine::Engine& engine, const engine::Window& window, const app::CommandLine& cl) {
  auto& render = *engine.Get<engine::RenderSystem>();
  engine::FramePacer pacer;
  std::unique_ptr<autoplay::Autoplay> play;
  if (cl.autoplay) play = std::make_unique<autoplay::Autoplay>(engine, AutoplayOptions(cl));
  std::vector<double> frameSeconds;
  for (long i = 0; !cl.frames || i < *cl.frames; ++i) {
    const double period =
        engine::FramePacer::FramePeriod(render.vSyncCount(), engine.time().targetFrameRate, window.refreshRate());
    if (play) play->Tick();
    engine.Frame(pacer.Pace(period, render.vSyncCount() > 0));
    if (QuitRequested(engine) || (play && play->outcome() != autoplay::Autoplay::Outcome::Playing)) break;
  }
  if (!play) return 0;
  if (play->outcome() == autoplay::Autoplay::Outcome::Completed) return 0;
  std::fprintf(stderr, "autoplay: %s\n", play->failure().empty() ? "stopped before the end" : play->failure().c_str());
  return 1;
}

int Run(const app::CommandLine& cl) {
  engine::EngineOptions options;
  if (!cl.content.empty()) options.content = cl.content;
  options.dataDir = cl.dataDir.empty() ? app::DefaultDataDir() : cl.dataDir;
  options.frameSeconds = 1.0 / cl.fps;
  if (cl.seed) options.seed = *cl.seed;
  options.offline = cl.offline;
  options.headless = cl.headless || cl.console;
  engine::Engine engine(options);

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
  if (std::string error = engine.scenes().LoadNow(scene); !error.empty()) {
    std::fprintf(stderr, "hushaby: %s\n", error.c_str());
    return 2;
  }
  if (cl.console) {
    app::RegisterGameCommands();
    return app::QaConsole(engine).Run(std::cin, std::cout);
  }
  if (options.headless) return cl.autoplay ? RunAutoplayHeadless(engine, cl) : RunHeadless(engine, cl);
  if (!cl.screenshot.empty()) return RunScreenshot(engine, *gl, cl);
  return RunWindowed(engine, *window, cl);
}

}  // namespace

int main(int argc, char** argv) {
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
  try {
    return Run(cl);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hushaby: %s\n", e.what());
    return 1;
  }
}
