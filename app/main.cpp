// hushaby: the game. `--headless` runs without window or sound device on the
// manual clock, which is how tests, benchmarks and bug reports drive it.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>

#include "app/CommandLine.h"
#include "app/QaConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceServices.h"

namespace {

int Run(const app::CommandLine& cl) {
  engine::EngineOptions options;
  if (!cl.content.empty()) options.content = cl.content;
  options.dataDir = cl.dataDir.empty() ? app::DefaultDataDir() : cl.dataDir;
  options.frameSeconds = 1.0 / cl.fps;
  if (cl.seed) options.seed = *cl.seed;
  options.offline = cl.offline;
  engine::Engine engine(options);

  const std::string scene =
      cl.scene.empty() ? engine.buildSettings().value("startScene", std::string("Splash")) : cl.scene;
  if (std::string error = engine.scenes().LoadNow(scene); !error.empty()) {
    std::fprintf(stderr, "hushaby: %s\n", error.c_str());
    return 2;
  }
  if (cl.console) return app::QaConsole(engine).Run(std::cin, std::cout);
  if (!cl.headless) engine::Log::Warning("This build has no window yet; running headless");
  const long frames = cl.frames.value_or(600);
  auto* device = engine.Get<engine::DeviceServices>();
  for (long i = 0; i < frames && !(device && device->quitRequested()); ++i) engine.Frame(options.frameSeconds);
  return 0;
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
