#pragma once
// The gameplay folder's registration: the gameplay controller, the level scripts, the opening cut scene, the hands and the loading screen.

namespace hushaby {

// After engine::RegisterEngineTypes(); a second call does nothing.
void RegisterGameplayTypes();

}  // namespace hushaby
