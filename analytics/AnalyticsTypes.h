#pragma once
// The analytics folder's registration: the analytics wrapper and the screen event emitter.

namespace hushaby {

// After engine::RegisterEngineTypes(); a second call does nothing.
void RegisterAnalyticsTypes();

}  // namespace hushaby
