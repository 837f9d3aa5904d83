// A packaged resource (prefab, animator controller, clip, material, popup
// template, ...) by the kind it names; a prefab is also placed in a scene.
#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneLoader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Engine* e = &fuzz::SharedEngine("Example");
  const auto root = fuzz::Scratch() / "resources";
  fuzz::WriteFile(root / "Fuzz.json", fuzz::Bytes(data, size));
  engine::ResourceCache cache({root, engine::Engine::Current().options().content / "resources"});
  auto resource = cache.Load("Fuzz");
  if (auto prefab = std::dynamic_pointer_cast<engine::Prefab>(resource)) {
    try {
      engine::SceneObject& o = engine::SceneLoader::Build(*prefab, e->scenes().active(), nullptr, {});
      engine::Destroy(o);
    } catch (const std::exception&) {
    }
  }
  e->Frames(1);
  return 0;
}
