/*
 * Counts the calls and keeps a copy of the latest settings and frame.
 */
#include "engine/render/NullRenderer.h"

namespace engine {

void NullRenderer::ApplyQuality(const QualityLevel& level) {
  applied_ = level;
  ++applications_;
}

void NullRenderer::Draw(const RenderFrame& frame) {
  ++frames_;
  last_ = frame;
}

}  // namespace engine
