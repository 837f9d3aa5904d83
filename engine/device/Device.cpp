/*
 * Forwards each static call to the DeviceServices of the current engine, looked up afresh on every
 * call, so the std::logic_error of a failed lookup reaches the caller.
 */
#include "engine/device/Device.h"

#include "engine/device/DeviceServices.h"

namespace engine {

Reachability Device::internetReachability() { return DeviceServices::Current().reachability(); }
int Device::systemMemorySize() { return DeviceServices::Current().systemMemorySize(); }
std::string Device::deviceUniqueIdentifier() { return DeviceServices::Current().deviceUniqueIdentifier(); }
bool Device::OpenURL(std::string_view address) { return DeviceServices::Current().OpenURL(address); }
void Device::Quit() { DeviceServices::Current().Quit(); }

}  // namespace engine
