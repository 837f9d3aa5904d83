#pragma once
// Shared by the service tests: an engine on the manual clock (60 frames a
// second) with a data folder of its own, the services of that engine, an
// owner component for handlers, and a second connection to the services log
// so tests read what really reached the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/Services.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Probe.h"

namespace servicestest {

struct ServicesFixture : testing::Test {
  testsupport::TempDir dir;
  std::unique_ptr<engine::Engine> e;
  testsupport::Probe* owner = nullptr;

  // Writes <dataDir>/services.json (when `settings` is not null) and starts the engine.
  void Start(const nlohmann::json& settings = nullptr, std::uint32_t seed = 1234);
  void SetUp() override { Start(); }

  services::Services& svc() { return services::Services::Get(); }
  services::LocalAdMediation& ads() { return svc().localAds(); }
  services::LocalAnalytics& analytics() { return svc().localAnalytics(); }
  services::LocalAttribution& attribution() { return svc().localAttribution(); }

  // A fresh component in the active scene.
  testsupport::Probe& NewOwner(const std::string& name = "Owner");
  // Whole frames until real time has moved on by `seconds`.
  void Advance(double seconds) { e->Advance(seconds); }
  void Frames(int n) { e->Frames(n); }
};

// Rows of `sql` read through a connection of its own (values as text, NULL as "NULL").
std::vector<std::vector<std::string>> ReadRows(const std::filesystem::path& db, const std::string& sql);

}  // namespace servicestest
