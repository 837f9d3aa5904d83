/*
 * Registers the analytics wrapper and the screen event emitter with the engine, the wrapper first.
 */
#include "analytics/AnalyticsTypes.h"

#include "engine/core/TypeBuilder.h"
#include "analytics/ToolKit_Firebase_Events.h"
#include "analytics/VostrelAnalytics.h"

namespace hushaby {

void RegisterAnalyticsTypes() {
  engine::RegisterComponent<VostrelAnalytics>();
  engine::RegisterComponent<ToolKit_Firebase_Events>();
}

}  // namespace hushaby
