#pragma once
// The drawing back end under the RenderSystem. Headless engines use the
// NullRenderer; the windowed renderer (OpenGL ES 3), registered with
// RegisterRenderer by RegisterEngineTypes, is used when
// EngineOptions::headless is false.
#include <memory>

#include "engine/render/Quality.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Engine;

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Reallocates what a quality level sizes: shadow maps, the scaled target,
  // the post pass.
  virtual void ApplyQuality(const QualityLevel& level) = 0;
  virtual void ApplyVSync(int count) = 0;
  // Whether Draw wants frames; the render system builds none otherwise.
  virtual bool WantsFrames() const = 0;
  virtual void Draw(const RenderFrame& frame) = 0;
};

// May throw (no display, no context): the engine then logs the reason and
// falls back to the NullRenderer.
using RendererFactory = std::unique_ptr<Renderer> (*)(Engine&);
bool RegisterRenderer(RendererFactory factory);

}  // namespace engine
