#include "engine/navigation/NavMeshSource.h"

#include "engine/core/TypeBuilder.h"

ENGINE_COMPONENT(engine::NavMeshSource, "NavMeshSource", engine::Component) {
  using engine::NavMeshSource, engine::NavMeshRole;
  engine::RegisterEnum<NavMeshRole>("NavMeshRole",
                                    {{"Walkable", NavMeshRole::Walkable}, {"Obstacle", NavMeshRole::Obstacle}});
  t.Field("role", &NavMeshSource::role, "walkable ground, or an obstacle cut out of the ground around it");
  t.Field("area", &NavMeshSource::area, "0..15, the area a query's area mask selects");
  t.Field("includeChildren", &NavMeshSource::includeChildren, "the objects below count as well as its own");
}
