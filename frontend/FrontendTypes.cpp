/*
 * Passes the folder's component types to the engine's registry in one call, so start-up code needs
 * to know only this function and not the nine headers. A new frontend component needs its include
 * here and a line in the function.
 */
#include "frontend/FrontendTypes.h"

#include "engine/core/TypeBuilder.h"
#include "frontend/ClosePopup.h"
#include "frontend/InternetChecker.h"
#include "frontend/LicenceNotices.h"
#include "frontend/PlayerOptions.h"
#include "frontend/ScreenStatusUpdate.h"
#include "frontend/SoundManager.h"
#include "frontend/ToolKit_Optimizer.h"
#include "frontend/ToolKit_Splash.h"
#include "frontend/UiManager.h"

namespace hushaby {

void RegisterFrontendTypes() {
  engine::RegisterComponent<UiManager>();
  engine::RegisterComponent<PlayerOptions>();
  engine::RegisterComponent<LicenceNotices>();
  engine::RegisterComponent<ScreenStatusUpdate>();
  engine::RegisterComponent<ClosePopup>();
  engine::RegisterComponent<SoundManager>();
  engine::RegisterComponent<ToolKit_Splash>();
  engine::RegisterComponent<ToolKit_Optimizer>();
  engine::RegisterComponent<InternetChecker>();
}

}  // namespace hushaby
