#pragma once
// Shared by the monetisation, analytics, frontend and gameplay tests: an engine on
// the manual clock whose scenes come from the calling program's fixtures, the
// local services answering at once, the network switched on or off by hand,
// and readers for what reached the services log (analytics events,
// attribution impressions and start-ups) and the engine's log.
//
// A test's scene holds the facade object ("Ads": AdManager, VostrelAdManager,
// Ids, VostrelAnalytics) and whatever the behaviour under test needs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "analytics/VostrelAnalytics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/device/DeviceServices.h"
#include "monetisation/AdManager.h"
#include "monetisation/Ids.h"
#include "monetisation/VostrelAdManager.h"
#include "services/Services.h"
#include "tests/support/EngineFixture.h"

namespace facadetest {

using Strings = std::vector<std::string>;
using Rows = std::vector<Strings>;

// Every call the game makes to the ad-mediation service, with the game time
// it was made at, on the way to the local stand-in.
class RecordingAds : public services::AdMediation {
  services::AdMediation& to_;

 public:
  struct Call {
    std::string what;  // "Load INTER unit", "ShowBanner unit", ...
    double time;
  };
  std::vector<Call> calls;

  explicit RecordingAds(services::AdMediation& to) : to_(to) {}

  // The calls whose text starts with `prefix`.
  std::vector<Call> Of(const std::string& prefix) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.what.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  services::Subscription OnInitialized(services::Handler<const services::SdkConfiguration&> h) override {
    Note("OnInitialized");
    return to_.OnInitialized(std::move(h));
  }
  void SetSdkKey(std::string_view key) override {
    Note("SetSdkKey " + std::string(key));
    to_.SetSdkKey(key);
  }
  void SetUserId(std::string_view id) override {
    Note("SetUserId " + std::string(id));
    to_.SetUserId(id);
  }
  void Initialize() override {
    Note("Initialize");
    to_.Initialize();
  }
  bool IsInitialized() const override { return to_.IsInitialized(); }
  void CreateBanner(std::string_view unit, services::AdViewPosition p) override {
    Note(fmt::format("CreateBanner {} {}", unit, static_cast<int>(p)));
    to_.CreateBanner(unit, p);
  }
  void SetBannerBackgroundColor(std::string_view unit, engine::Color c) override {
    Note(fmt::format("SetBannerBackgroundColor {} {} {} {} {}", unit, c.r, c.g, c.b, c.a));
    to_.SetBannerBackgroundColor(unit, c);
  }
  void ShowBanner(std::string_view unit) override {
    Note("ShowBanner " + std::string(unit));
    to_.ShowBanner(unit);
  }
  void HideBanner(std::string_view unit) override {
    Note("HideBanner " + std::string(unit));
    to_.HideBanner(unit);
  }
  void CreateMRec(std::string_view unit, services::AdViewPosition p) override {
    Note(fmt::format("CreateMRec {} {}", unit, static_cast<int>(p)));
    to_.CreateMRec(unit, p);
  }
  void ShowMRec(std::string_view unit) override {
    Note("ShowMRec " + std::string(unit));
    to_.ShowMRec(unit);
  }
  void HideMRec(std::string_view unit) override {
    Note("HideMRec " + std::string(unit));
    to_.HideMRec(unit);
  }
  void Load(services::AdFormat f, std::string_view unit) override {
    Note(fmt::format("Load {} {}", services::AdFormatLabel(f), unit));
    to_.Load(f, unit);
  }
  bool IsReady(services::AdFormat f, std::string_view unit) const override { return to_.IsReady(f, unit); }
  std::uint64_t Show(services::AdFormat f, std::string_view unit) override {
    Note(fmt::format("Show {} {}", services::AdFormatLabel(f), unit));
    return to_.Show(f, unit);
  }
  services::Subscription On(services::AdFormat f, services::AdEvent ev,
                            services::Handler<const services::AdEventArgs&> h) override {
    Note(fmt::format("On {} {}", services::AdFormatLabel(f), services::AdEventName(ev)));
    return to_.On(f, ev, std::move(h));
  }
  void Unsubscribe(services::Subscription s) override { to_.Unsubscribe(s); }

 private:
  void Note(std::string what) { calls.push_back({std::move(what), engine::Engine::Current().time().time}); }
};

class FacadeTest : public testing::Test {
 protected:
  engine::LogCapture log;
  std::unique_ptr<engine::Engine> e;
  hushaby::AdManager* facade = nullptr;
  hushaby::VostrelAdManager* integration = nullptr;
  hushaby::Ids* ids = nullptr;
  hushaby::VostrelAnalytics* analytics = nullptr;
  RecordingAds* recorded = nullptr;

  // An engine whose scenes come from the options' search path, then the test
  // program's fixtures folder; its services answering at once and filling
  // every load, the network up.
  void StartEngine(engine::EngineOptions options = {}) {
    options.sceneSearchPath.push_back(testsupport::TestDir() / "fixtures");
    options.seed = 1234;
    e = std::make_unique<engine::Engine>(options);
    auto& ads = svc().localAds().settings();
    ads.initializeDelay = 0;
    ads.loadLatency = 0;
    ads.fillRate = 1;
    ads.viewRefreshSeconds = 0;
    svc().localAnalytics().settings().requestLatency = 0;
    svc().localAttribution().settings().resultDelay = 0;
    SetOnline(true);
  }

  // Loads `scene` and finds the facade object "Ads" it brings (when there is one).
  void LoadScene(const std::string& scene) {
    const std::string error = e->scenes().LoadNow(scene);
    ASSERT_EQ(error, "") << scene;
    // The facade moves itself to the persistent scene; the one just made is Instance.
    if (!FindObject("Ads") || !hushaby::AdManager::Instance) return;
    engine::SceneObject* ads = &hushaby::AdManager::Instance->object();
    facade = ads->GetComponent<hushaby::AdManager>();
    integration = ads->GetComponent<hushaby::VostrelAdManager>();
    ids = ads->GetComponent<hushaby::Ids>();
    analytics = ads->GetComponent<hushaby::VostrelAnalytics>();
  }

  // Any loaded scene's object at `path`.
  engine::SceneObject* FindObject(const std::string& path) const {
    for (engine::Scene* scene : e->scenes().loaded())
      if (engine::SceneObject* o = scene->Find(path)) return o;
    return nullptr;
  }

  // From now on the game's ad calls are recorded on their way to the stand-in.
  void RecordAdCalls() {
    auto recorder = std::make_unique<RecordingAds>(svc().localAds());
    recorded = recorder.get();
    svc().Use(std::move(recorder));
  }

  void SetOnline(bool online) {
    engine::DeviceServices::Current().SetReachabilityOverride(online ? engine::Reachability::ViaLocalNetwork
                                                                     : engine::Reachability::NotReachable);
  }

  // The whole ad start-up, run to the end: 2.5 s of waits, then the
  // initialised notification and the first loads.
  void StartUp() {
    integration->InitliazedSDk();
    e->Advance(2.5);
    e->Frames(3);
  }

  services::Services& svc() { return services::Services::Get(); }
  services::LocalAdMediation& localAds() { return svc().localAds(); }
  services::LocalAnalytics& localAnalytics() { return svc().localAnalytics(); }
  services::LocalAttribution& localAttribution() { return svc().localAttribution(); }

  // Rows of a query on the services log, every value as text (NULL as "NULL").
  Rows Query(const std::string& sql) {
    Rows rows;
    for (const services::Database::Row& row : svc().database().Query(sql)) {
      Strings texts;
      for (const services::Database::Value& v : row) {
        texts.push_back(std::visit(
            [](const auto& x) -> std::string {
              using X = std::decay_t<decltype(x)>;
              if constexpr (std::is_same_v<X, std::nullptr_t>) {
                return "NULL";
              } else if constexpr (std::is_same_v<X, std::string>) {
                return x;
              } else {
                return fmt::format("{}", x);
              }
            },
            v));
      }
      rows.push_back(std::move(texts));
    }
    return rows;
  }

  // The names of the analytics events logged so far, in order.
  Strings EventNames() {
    Strings names;
    for (const Strings& row : Query("SELECT name FROM events ORDER BY id")) names.push_back(row[0]);
    return names;
  }

  size_t Count(const std::string& eventName) {
    size_t n = 0;
    for (const std::string& name : EventNames()) n += name == eventName ? 1 : 0;
    return n;
  }

  // The information lines that are one of `wanted`, in order.
  Strings Lines(const Strings& wanted) const {
    Strings out;
    for (const engine::LogLine& line : log.lines())
      for (const std::string& w : wanted)
        if (line.text == w) out.push_back(line.text);
    return out;
  }
};

}  // namespace facadetest
