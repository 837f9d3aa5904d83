// A scene file: loaded with the game's real prefabs and resources, then one
// frame played (physics, navigation and the rest see what the file holds).
#include "engine/core/Engine.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Engine* e = &fuzz::SharedEngine();
  const auto file = fuzz::Scratch() / "Fuzz.json";
  fuzz::WriteFile(file, fuzz::Bytes(data, size));
  if (e->scenes().LoadNow(file.string()).empty()) e->Frames(1);
  return 0;
}
