// The settings files an engine starts from: the first byte picks the file
// (project.json, build.json, input.json in the content folder, services.json
// in the data folder), the rest is its text; an engine is started on them.
#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kFiles[] = {"content/settings/project.json", "content/settings/build.json",
                                       "content/settings/input.json", "data/services.json"};
  const auto dir = fuzz::Scratch() / "settings";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  fuzz::WriteFile(dir / kFiles[data[0] % 4], fuzz::Bytes(data + 1, size - 1));
  engine::EngineOptions o;
  o.content = dir / "content";
  o.dataDir = dir / "data";
  o.seed = 1;
  engine::Engine e(o);
  e.Frames(1);
  return 0;
}
