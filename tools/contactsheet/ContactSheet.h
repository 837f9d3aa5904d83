#pragma once
// The models' contact sheet: every model drawn by the engine in a cell of
// its own, framed by its bounds and seen from its front (+Z) a little from
// the right and above, under a torch at the camera with its shadow on a
// floor, labelled with its resource path; the cells in a grid.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/gl/GlRenderer.h"

namespace contactsheet {

struct Layout {
  int columns = 5;
  int cellWidth = 320;  // each cell is a frame of the window, downscaled
  int cellHeight = 180;
};

// The resource paths ("models/cot") of every .glb under the models/ folder
// of each resource root, sorted.
std::vector<std::string> ModelPaths(const engine::ResourceCache& resources);

struct Sheet {
  engine::Screenshot picture;
  std::vector<std::string> failures;  // "path: fault" of models that did not load; their cells stay black
};

// Draws the models in `paths` into the active scene of `e`, whose renderer
// is `gl`, and reads back one frame per model.
Sheet Render(engine::Engine& e, engine::GlRenderer& gl, const std::vector<std::string>& paths, const Layout& layout);

}  // namespace contactsheet
