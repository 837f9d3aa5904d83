#pragma once
// The monetisation folder's registration: the ad facade, its ad unit settings and the ad-mediation integration.

namespace hushaby {

// After engine::RegisterEngineTypes(); a second call does nothing.
void RegisterMonetisationTypes();

}  // namespace hushaby
