#include "frontend/ToolKit_Optimizer.h"

#include <climits>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/device/Device.h"
#include "engine/render/Quality.h"

namespace hushaby {
namespace {

// Tested from the top: the first band whose floor the memory is above.
struct MemoryBand {
  int aboveMegabytes;
  int qualityLevel;
};
constexpr MemoryBand kMemoryBands[] = {
    {3500, 3},
    {2500, 2},
    {1500, 1},
    {INT_MIN, 0},
};

// Not the menu's "quality": the tuning keeps its pick under a key of its own.
constexpr const char* kTunedQualityKey = "Quality";

int QualityForMemory(int megabytes) {
  for (const MemoryBand& band : kMemoryBands)
    if (megabytes > band.aboveMegabytes) return band.qualityLevel;
  return 0;
}

}  // namespace

void ToolKit_Optimizer::Awake() {
  engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep);
  StartRoutine(Optimize());
}

engine::Routine ToolKit_Optimizer::Optimize() {
  co_await engine::WaitForSeconds(waitTime);
  engine::Time::SetTargetFrameRate(60);
  engine::QualitySettings::SetVSyncCount(0);
  const int level = QualityForMemory(engine::Device::systemMemorySize());
  engine::Prefs().SetInt(kTunedQualityKey, level);
  engine::QualitySettings::SetLevel(level, true);
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::ToolKit_Optimizer, "ToolKit_Optimizer", engine::Component) {
  t.Field("waitTime", &hushaby::ToolKit_Optimizer::waitTime,
          "seconds of game time before the frame rate and quality are set");
}
