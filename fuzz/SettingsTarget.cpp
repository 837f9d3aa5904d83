// The settings files an engine starts from: the first byte picks the file
// (project.json, build.json, input.json in the content folder, services.json
// in the data folder), the rest is its text. Each is read by what reads it at
// a start, on one engine kept for the whole run: the project settings as an
// engine takes them and the start scene as the game picks it, the input
// bindings by a new input subsystem and the services by new services, each
// then run for one frame's first step.

#include "engine/core/Engine.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "fuzz/FuzzSupport.h"
#include "services/Services.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() { return fuzz::Scratch() / "settings"; }

engine::Engine& Shared() {
  static engine::Engine* e = [] {
    engine::EngineOptions o;
    o.content = Folder() / "content";
    o.dataDir = Folder() / "data";
    o.seed = 1;
    return new engine::Engine(o);  // lives to the end of the run
  }();
  return *e;
}

void Project(engine::Engine& e) {
  engine::ProjectSettings settings = engine::ReadProjectSettings(e.options().content);
  try {
    engine::StringOr(settings.build, "startScene", "Splash", "settings/build.json");
  } catch (const std::runtime_error& err) {
    engine::Log::Error(err.what());
  }
}

void Input(engine::Engine& e) {
  engine::InputSystem input(e);
  input.PlatformEvents();
}

void Services(engine::Engine& e) {
  std::unique_ptr<engine::Subsystem> services = services::Services::FromSettings(e);
  services->PlatformEvents();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const struct {
    const char* file;
    void (*read)(engine::Engine&);
  } kFiles[] = {{"content/settings/project.json", Project},
                {"content/settings/build.json", Project},
                {"content/settings/input.json", Input},
                {"data/services.json", Services}};
  engine::Engine& e = Shared();
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  const auto& kind = kFiles[data[0] % 4];
  fuzz::WriteFile(Folder() / kind.file, fuzz::Bytes(data + 1, size - 1));
  kind.read(e);
  return 0;
}
