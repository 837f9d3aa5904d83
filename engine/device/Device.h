#pragma once
// Device services for game code, over the current engine's DeviceServices.
#include <string>
#include <string_view>

#include "engine/device/Reachability.h"

namespace engine {

class Device {
 public:
  static Reachability internetReachability();
  // Megabytes.
  static int systemMemorySize();
  static std::string deviceUniqueIdentifier();
  // Opens an address in the browser or store (recorded when headless); false
  // when the opener would misread it or could not be started.
  static bool OpenURL(std::string_view address);
  // Asks the application to quit after this frame.
  static void Quit();
};

}  // namespace engine
