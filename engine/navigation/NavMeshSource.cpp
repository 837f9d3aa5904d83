/*
 * Registers the role names and the source's three fields with the type system, so that scene data
 * can set them by name.
 */
#include "engine/navigation/NavMeshSource.h"

#include "engine/core/TypeBuilder.h"

namespace engine {
namespace {
// The bool only gives the registration a place to run during static initialisation.
const bool roles =
    RegisterEnum<NavMeshRole>("NavMeshRole", {{"Walkable", NavMeshRole::Walkable}, {"Obstacle", NavMeshRole::Obstacle}});
}  // namespace

ENGINE_COMPONENT(engine::NavMeshSource, "NavMeshSource", engine::Component) {
  t.Field("role", &NavMeshSource::role, "walkable ground, or an obstacle cut out of the ground around it");
  t.Field("area", &NavMeshSource::area, "0..15, the area a query's area mask selects");
  t.Field("includeChildren", &NavMeshSource::includeChildren, "the objects below count as well as its own");
}

}  // namespace engine
