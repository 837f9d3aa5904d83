#pragma once
// The service stand-ins' registration: their subsystems (the services
// themselves, the ad layer that draws their ads) and the ad layer's view.

namespace services {

// After engine::RegisterEngineTypes(); a second call does nothing.
void RegisterServicesTypes();

}  // namespace services
