#include "services/Services.h"

#include <random>
#include <stdexcept>

#include "engine/core/Log.h"
#include "services/core/SettingsFile.h"

namespace services {
namespace fs = std::filesystem;
namespace {

constexpr const char* kSections[] = {"seed", "ads", "analytics", "attribution"};

// A valid seed in the settings wins, then the engine's own, then one from random_device. The range
// is tested as a double before the cast, so -1 or 4294967296 logs an error and falls through to
// the next source instead of wrapping.
std::uint32_t ChooseSeed(const nlohmann::json& settings, const engine::EngineOptions& options) {
  auto it = settings.find("seed");
  if (it != settings.end()) {
    if (it->is_number_integer() && it->get<double>() >= 0 && it->get<double>() <= UINT32_MAX)
      return static_cast<std::uint32_t>(it->get<std::uint64_t>());
    engine::Log::Error("Service settings: \"seed\" must be a whole number from 0 to 4294967295; it is ignored");
  }
  if (options.seed) return *options.seed;
  return std::random_device{}();
}

void WarnUnknownSections(const nlohmann::json& settings) {
  for (const auto& [key, value] : settings.items()) {
    bool known = false;
    for (const char* s : kSections) known = known || key == s;
    if (!known) engine::Log::Warning(fmt::format("Service settings: unknown key \"{}\" is ignored", key));
  }
}

}  // namespace

std::unique_ptr<engine::Subsystem> Services::FromSettings(engine::Engine& engine) {
  const fs::path& dataDir = engine.options().dataDir;
  const nlohmann::json settings = ReadSettingsFile(SettingsFile(dataDir));
  WarnUnknownSections(settings);
  return std::make_unique<Services>(engine, settings, ChooseSeed(settings, engine.options()));
}

// An empty data folder must give an empty path: joining would give the relative "services.json", a
// file in the working directory.
fs::path Services::SettingsFile(const fs::path& dataDir) {
  return dataDir.empty() ? fs::path() : dataDir / "services.json";
}
fs::path Services::DatabaseFile(const fs::path& dataDir) {
  return dataDir.empty() ? fs::path() : dataDir / "services.db";
}
fs::path Services::InboxFolder(const fs::path& dataDir) { return dataDir.empty() ? fs::path() : dataDir / "inbox"; }

// Each stand-in draws from its own sequence, so one service's use of
// randomness never shifts another's.
Services::Services(engine::Engine& engine, const nlohmann::json& settings, std::uint32_t seed)
    : dispatcher_(engine.time()),
      database_(DatabaseFile(engine.options().dataDir)),
      localAds_(dispatcher_, LocalAdMediation::Settings::Read(settings), seed),
      localAnalytics_(dispatcher_, database_, LocalAnalytics::Settings::Read(settings), seed ^ 0x9e3779b9u,
                      InboxFolder(engine.options().dataDir)),
      localAttribution_(dispatcher_, database_, LocalAttribution::Settings::Read(settings)) {}

Services& Services::Get() {
  Services* s = engine::Engine::Current().Get<Services>();
  if (!s) throw std::logic_error("this engine has no services");
  return *s;
}

void Services::PlatformEvents() {
  // Polled before the dispatcher runs, so anything it schedules as already due need not wait for
  // the next frame.
  localAnalytics_.Poll();
  dispatcher_.RunDue();
}

}  // namespace services
