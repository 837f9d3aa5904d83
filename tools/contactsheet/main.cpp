// contactsheet: the models' contact sheet as one PNG (ContactSheet.h says
// what a cell shows; README.md beside this file has the command). It opens a
// window, so without a display it runs on the offscreen video driver.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/render/RenderSystem.h"
#include "tools/contactsheet/ContactSheet.h"

namespace {
namespace fs = std::filesystem;

struct Options {
  fs::path out = "docs/models.png";
  contactsheet::Layout layout;
};

// Fills `o` from the arguments and returns false after printing the usage line. An option that
// lacks its value ends there like an unknown one. The size for --cell is read inside the branch's
// condition, so 320x or 320x0 also falls through to the usage line.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--out" && more) {
      o.out = argv[++i];
    } else if (a == "--columns" && more) {
      // atoi gives 0 for text that is not a number, which becomes one column.
      o.layout.columns = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--cell" && more &&
               std::sscanf(argv[++i], "%dx%d", &o.layout.cellWidth, &o.layout.cellHeight) == 2 &&
               o.layout.cellWidth > 0 && o.layout.cellHeight > 0) {
    } else {
      std::fprintf(stderr, "usage: contactsheet [--out FILE.png] [--columns N] [--cell WxH]\n");
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) return 2;
  engine::RegisterEngineTypes();
  engine::EngineOptions options;
  options.headless = false;
  engine::Engine e(options);
  // Render captures frames through the GL renderer itself; the cast gives null when the engine
  // runs another one.
  auto* gl = dynamic_cast<engine::GlRenderer*>(&e.Get<engine::RenderSystem>()->renderer());
  if (!gl) {
    std::fprintf(stderr, "contactsheet: no GL renderer (without a display, set SDL_VIDEODRIVER=offscreen)\n");
    return 1;
  }
  const std::vector<std::string> paths = contactsheet::ModelPaths(e.resources());
  if (paths.empty()) {
    std::fprintf(stderr, "contactsheet: no models to draw\n");
    return 1;
  }
  const contactsheet::Sheet sheet = contactsheet::Render(e, *gl, paths, o.layout);
  for (const std::string& f : sheet.failures) std::fprintf(stderr, "contactsheet: %s\n", f.c_str());
  std::error_code ec;
  // A folder that cannot be made does not throw here; the result of WritePng decides.
  if (o.out.has_parent_path()) fs::create_directories(o.out.parent_path(), ec);
  if (!sheet.picture.WritePng(o.out)) return 1;
  // Each path adds at most one failure, so the subtraction cannot wrap below zero.
  std::printf("contactsheet: %zu models in %s\n", paths.size() - sheet.failures.size(), o.out.string().c_str());
  // The picture is written even when some models failed; 2 then tells a caller it is incomplete,
  // while 1 means no picture was written.
  return sheet.failures.empty() ? 0 : 2;
}
