/*
 * Prepares what the fuzz targets run on: the game's types are registered before the first input,
 * and the scratch folder and the shared engine are each made on first use and then kept from input
 * to input.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "app/GameTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  app::RegisterGameTypes();
  return 0;
}

namespace fuzz {
namespace fs = std::filesystem;

fs::path Scratch() {
  static const fs::path dir = [] {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The process id keeps runs going side by side out of each other's files.
    fs::path d = base / ("hushaby-fuzz-" + std::to_string(getpid()));
    fs::create_directories(d);
    engine::Log::SetEcho(false);
    std::atexit([] {
      std::error_code ignore;
      fs::remove_all(dir, ignore);
    });
    return d;
  }();
  return dir;
}

engine::Engine& SharedEngine(const char* scene) {
  // The static is built once, so the first call's scene is the one loaded; a later call with
  // another name gets the same engine.
  static engine::Engine* e = [scene] {
    engine::EngineOptions o;
    o.seed = 1;
    auto* made = new engine::Engine(o);  // lives to the end of the run
    if (*scene) made->scenes().LoadNow(scene);
    return made;
  }();
  return *e;
}

void WriteFile(const fs::path& file, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ExpectUtf8(std::string_view text, const char* what) {
  // Text passes when ValidUtf8 hands it back unchanged.
  if (engine::ValidUtf8(text) != text) {
    std::fprintf(stderr, "%s is not valid UTF-8\n", what);
    std::abort();
  }
}

}  // namespace fuzz
