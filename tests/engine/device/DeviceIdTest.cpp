/*
 * Checks that a device identifier belongs to its data folder: engines started one after another on
 * a folder report the same one, and another folder gives a different one. Without a usable folder
 * it must still hold while the engine lives. The static Device calls take no engine, so each test
 * keeps one alive while it asks.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceId.h"
#include "tests/engine/device/DeviceFixtures.h"

namespace {

// The engine is gone on return, so a second call on the same folder can only repeat the identifier
// by reading it back.
std::string IdOfAnEngineOn(const std::filesystem::path& dataDir) {
  engine::EngineOptions o;
  o.dataDir = dataDir;
  engine::Engine e(o);
  return engine::Device::deviceUniqueIdentifier();
}

TEST(DeviceId, KeptInTheDataFolderAndDifferentOnAnother) {
  device_test::TempDir one, other;
  const std::string first = IdOfAnEngineOn(one.path());
  EXPECT_TRUE(engine::IsDeviceId(first)) << first;
  EXPECT_EQ(IdOfAnEngineOn(one.path()), first);
  EXPECT_NE(IdOfAnEngineOn(other.path()), first);
}

TEST(DeviceId, WithoutDataFolderLivesInMemoryForTheEngine) {
  engine::Engine e;
  const std::string id = engine::Device::deviceUniqueIdentifier();
  EXPECT_TRUE(engine::IsDeviceId(id));
  EXPECT_EQ(engine::Device::deviceUniqueIdentifier(), id);
}

TEST(DeviceId, DamagedFileIsReplacedWithAWarning) {
  device_test::TempDir dir;
  { std::ofstream(dir.path() / "device-id") << "not an id\n"; }
  engine::LogCapture log;
  const std::string id = IdOfAnEngineOn(dir.path());
  EXPECT_TRUE(engine::IsDeviceId(id));
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
  // A second start must find the replacement on disk instead of making another.
  EXPECT_EQ(IdOfAnEngineOn(dir.path()), id);
}

TEST(DeviceId, UnwritableFolderKeepsTheIdForTheRunAndSaysSo) {
  device_test::TempDir dir;
  { std::ofstream(dir.path() / "file") << "x"; }
  engine::LogCapture log;
  engine::EngineOptions o;
  // A regular file stands where a parent folder is needed.
  o.dataDir = dir.path() / "file" / "below-a-file";  // cannot be created
  engine::Engine e(o);
  const std::string id = engine::Device::deviceUniqueIdentifier();
  EXPECT_TRUE(engine::IsDeviceId(id));
  EXPECT_EQ(engine::Device::deviceUniqueIdentifier(), id);
  EXPECT_TRUE(device_test::Mentions(log, "device identifier could not be saved"));
}

}  // namespace
