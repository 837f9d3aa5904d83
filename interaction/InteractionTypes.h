#pragma once
// The interaction folder's registration: the interaction probe, the interactable, trigger and ambient components, the guide line and the screen fader.

namespace hushaby {

// After engine::RegisterEngineTypes(); a second call does nothing.
void RegisterInteractionTypes();

}  // namespace hushaby
