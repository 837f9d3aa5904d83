/*
 * Registers the ad layer's view component and two subsystems: the services at order 150 and, at
 * 490, the ad layer, which looks those services up on each late update.
 */
#include "services/ServicesTypes.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/TypeBuilder.h"
#include "services/Services.h"
#include "services/admediation/AdLayer.h"
#include "services/admediation/AdLayerView.h"

namespace services {

void RegisterServicesTypes() {
  engine::RegisterComponent<AdLayerView>();
  // Their places among the engine's subsystems (engine/EngineTypes.cpp).
  engine::RegisterSubsystem(150, &Services::FromSettings);
  engine::RegisterSubsystem(490, [](engine::Engine& e) -> std::unique_ptr<engine::Subsystem> {
    return std::make_unique<AdLayer>(e);
  });
}

}  // namespace services
