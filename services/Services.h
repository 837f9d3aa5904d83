#pragma once
// The one place the game reaches the remote services: an engine subsystem
// (frame order 150, after input) that owns the three services of the current
// engine and delivers their callbacks on the main thread in frame step 1.
//
//   services::Services::Get().ads().Load(services::AdFormat::Interstitial, unit);
//   services::Services::Get().analytics().LogEvent("Level1Start");
//
// By default each service is its local stand-in, configured from
// <dataDir>/services.json (see each stand-in's header) and logging to
// <dataDir>/services.db (in memory, without inbox or settings file, when the
// engine has no data folder). Tests reach the stand-ins through local*() to
// change settings, script outcomes and read the ad overlay; Use() swaps in
// another implementation (a vendor bridge, a test double) for what the game
// reaches.
//
// The random source of every stand-in is seeded by "seed" of services.json,
// else by the engine's seed, else by the clock.
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "services/admediation/LocalAdMediation.h"
#include "services/analytics/LocalAnalytics.h"
#include "services/attribution/LocalAttribution.h"
#include "services/core/Database.h"
#include "services/core/Dispatcher.h"

namespace services {

class Services : public engine::Subsystem {
  Dispatcher dispatcher_;
  Database database_;
  LocalAdMediation localAds_;
  LocalAnalytics localAnalytics_;
  LocalAttribution localAttribution_;
  std::unique_ptr<AdMediation> otherAds_;
  std::unique_ptr<Analytics> otherAnalytics_;
  std::unique_ptr<Attribution> otherAttribution_;

 public:
  // `settings`: the parsed services.json; `seed` for the random sources.
  Services(engine::Engine& engine, const nlohmann::json& settings, std::uint32_t seed);

  // Of the current engine; throws std::logic_error when there is none.
  static Services& Get();
  // The subsystem as the data folder's services.json sets it up.
  static std::unique_ptr<engine::Subsystem> FromSettings(engine::Engine& engine);

  AdMediation& ads() { return otherAds_ ? *otherAds_ : static_cast<AdMediation&>(localAds_); }
  Analytics& analytics() { return otherAnalytics_ ? *otherAnalytics_ : static_cast<Analytics&>(localAnalytics_); }
  Attribution& attribution() {
    return otherAttribution_ ? *otherAttribution_ : static_cast<Attribution&>(localAttribution_);
  }

  LocalAdMediation& localAds() { return localAds_; }
  LocalAnalytics& localAnalytics() { return localAnalytics_; }
  LocalAttribution& localAttribution() { return localAttribution_; }

  // nullptr goes back to the stand-in.
  void Use(std::unique_ptr<AdMediation> ads) { otherAds_ = std::move(ads); }
  void Use(std::unique_ptr<Analytics> analytics) { otherAnalytics_ = std::move(analytics); }
  void Use(std::unique_ptr<Attribution> attribution) { otherAttribution_ = std::move(attribution); }

  Dispatcher& dispatcher() { return dispatcher_; }
  Database& database() { return database_; }

  static std::filesystem::path SettingsFile(const std::filesystem::path& dataDir);
  static std::filesystem::path DatabaseFile(const std::filesystem::path& dataDir);
  static std::filesystem::path InboxFolder(const std::filesystem::path& dataDir);

  void PlatformEvents() override;
};

}  // namespace services
