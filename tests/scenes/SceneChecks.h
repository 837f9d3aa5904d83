#pragma once
// What every shipped scene must hold to: every registered reference field of
// every component set (objects, transforms, components, assets, and each
// element of their lists), except the fields a scene may leave empty.
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace scenetest {

// "Path#Type.field" for each unset reference in the loaded scenes.
std::vector<std::string> UnsetReferences(engine::Engine& e);

}  // namespace scenetest
