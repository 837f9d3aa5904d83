#pragma once
// Everything the game registers, in order: the engine's types, resources and
// subsystems, then the service stand-ins', then each game folder's. The
// game's main, the fuzz targets and the test programs that link the game
// call it once before the first engine starts.
#include "analytics/AnalyticsTypes.h"
#include "engine/EngineTypes.h"
#include "frontend/FrontendTypes.h"
#include "gameplay/GameplayTypes.h"
#include "interaction/InteractionTypes.h"
#include "monetisation/MonetisationTypes.h"
#include "services/ServicesTypes.h"

namespace app {

inline void RegisterGameTypes() {
  engine::RegisterEngineTypes();
  services::RegisterServicesTypes();
  hushaby::RegisterGameplayTypes();
  hushaby::RegisterInteractionTypes();
  hushaby::RegisterFrontendTypes();
  hushaby::RegisterMonetisationTypes();
  hushaby::RegisterAnalyticsTypes();
}

}  // namespace app
