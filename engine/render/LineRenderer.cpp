/*
 * Keeps a line's points and hands them out in world space. Reads and writes of single points go
 * through one range check, which logs a bad index instead of touching the vector. The points stay
 * in whichever space they were given; conversion happens only when world positions are asked for.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

ENGINE_COMPONENT(LineRenderer, "LineRenderer", Component) {
  t.Field("useWorldSpace", &LineRenderer::useWorldSpace, "the points are in world space; off: in the object's frame");
  t.Field("positions", &LineRenderer::positions, "the points the line passes through, in order");
  t.Field("width", &LineRenderer::width, "metres across");
  t.Field("color", &LineRenderer::color, "the line's colour, times its material's");
  t.Field("materials", &LineRenderer::materials, "the first one is drawn with; none: the default material");
  t.Op("SetPositionCount", &LineRenderer::SetPositionCount);
}

namespace {
// Logs the failure itself, so callers only choose their fallback. With 3 points, indices 0 to 2
// pass.
bool InRange(const LineRenderer& line, int index) {
  if (index >= 0 && index < line.positionCount()) return true;
  Log::Error(fmt::format("LineRenderer on '{}': point {} is outside its {} points", line.object().path(), index,
                         line.positionCount()));
  return false;
}
}  // namespace

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    Log::Error(fmt::format("LineRenderer on '{}': {} points is not a count", object().path(), count));
    return;
  }
  // Existing points keep their places: going from 2 to 4 adds two at the origin, going back to 2
  // drops the last two.
  positions.resize(static_cast<size_t>(count), Vec3(0.f));
}

void LineRenderer::SetPositions(const std::vector<Vec3>& points) { positions = points; }

Vec3 LineRenderer::GetPosition(int index) const {
  return InRange(*this, index) ? positions[static_cast<size_t>(index)] : Vec3(0.f);
}

void LineRenderer::SetPosition(int index, const Vec3& point) {
  if (InRange(*this, index)) positions[static_cast<size_t>(index)] = point;
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<Vec3> out;
  out.reserve(positions.size());
  // Converted on each call, so the result follows the object's current pose.
  for (const Vec3& p : positions) out.push_back(transform().TransformPoint(p));
  return out;
}

}  // namespace engine
