/*
 * Checks that the device reports the machine's memory until a test overrides it, and that quitting
 * is noted as a request on the device services.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceServices.h"

namespace {

// MemTotal of /proc/meminfo in megabytes, the kernel's own figure.
long MemInfoMegabytes() {
  std::ifstream in("/proc/meminfo");
  for (std::string key; in >> key;) {
    long kb = 0;
    in >> kb;
    if (key == "MemTotal:") return kb / 1024;
    // Skips the unit and the rest of the line, so the next word read is a key.
    in.ignore(256, '\n');
  }
  return -1;
}

TEST(SystemMemory, MatchesTheKernelAndCanBeOverridden) {
  engine::Engine e;
  const long kernel = MemInfoMegabytes();
  ASSERT_GT(kernel, 0);
  // One megabyte of tolerance allows for different rounding.
  EXPECT_NEAR(engine::Device::systemMemorySize(), kernel, 1);
  e.Get<engine::DeviceServices>()->SetSystemMemoryOverride(2048);
  EXPECT_EQ(engine::Device::systemMemorySize(), 2048);
}

TEST(Quit, RequestedThroughTheDevice) {
  engine::Engine e;
  EXPECT_FALSE(e.Get<engine::DeviceServices>()->quitRequested());
  engine::Device::Quit();
  EXPECT_TRUE(e.Get<engine::DeviceServices>()->quitRequested());
}

}  // namespace
