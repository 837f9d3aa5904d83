#include "engine/navigation/NavMeshSource.h"

#include "engine/core/TypeBuilder.h"

namespace engine {
namespace {
const bool roles =
    RegisterEnum<NavMeshRole>("NavMeshRole", {{"Walkable", NavMeshRole::Walkable}, {"Obstacle", NavMeshRole::Obstacle}});
}  // namespace

ENGINE_COMPONENT(engine::NavMeshSource, "NavMeshSource", engine::Component) {
  t.Field("role", &NavMeshSource::role);
  t.Field("area", &NavMeshSource::area);
  t.Field("includeChildren", &NavMeshSource::includeChildren);
}

}  // namespace engine
