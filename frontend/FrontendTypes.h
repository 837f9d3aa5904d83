#pragma once
// The frontend folder's registration: the menu, settings, sound manager, splash, tuning and connectivity check.

namespace hushaby {

// After engine::RegisterEngineTypes(); a second call does nothing.
void RegisterFrontendTypes();

}  // namespace hushaby
