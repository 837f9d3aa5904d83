/*
 * Forwards ad requests to the VostrelAdManager reference and receives the outcome of rewarded ads,
 * each call running inside one catch-and-log wrapper. Awake publishes the component as Instance
 * and keeps its object across scene loads. A rewarded request carries an action, which the
 * integration holds and hands back to the reward callback once it is earned; otherwise the skipped
 * or failed callback is called. The failed path builds a popup from a template.
 */
#include "monetisation/AdManager.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace hushaby {
namespace {

// The call is made for its effect during static initialisation; the bool only gives it a place to
// stand, and nothing reads it.
const bool positions = engine::RegisterEnum<services::AdViewPosition>(
    "AdViewPosition", {{"TopLeft", services::AdViewPosition::TopLeft},
                       {"TopCenter", services::AdViewPosition::TopCenter},
                       {"TopRight", services::AdViewPosition::TopRight},
                       {"Centered", services::AdViewPosition::Centered},
                       {"CenterLeft", services::AdViewPosition::CenterLeft},
                       {"CenterRight", services::AdViewPosition::CenterRight},
                       {"BottomLeft", services::AdViewPosition::BottomLeft},
                       {"BottomCenter", services::AdViewPosition::BottomCenter},
                       {"BottomRight", services::AdViewPosition::BottomRight}});

// Nothing an ad does may reach the scene that asked for it.
template <class F>
void CatchAndLog(F&& body) {
  // Both handlers are needed: the first logs the exception's own text, the second stops thrown
  // values that do not derive from std::exception, which would otherwise reach the caller.
  try {
    body();
  } catch (const std::exception& e) {
    engine::Log::Info(e.what());
  } catch (...) {
    engine::Log::Info("An ad operation failed with an unknown exception");
  }
}

// Shared by the rewarded and the rewarded-interstitial callbacks, so the log line does not tell
// the two apart.
constexpr const char* kRewardLine = "I have Some Reward Due to Applovin RewardedIntertial AD";
constexpr const char* kSkippedLine = "Skipped an Applovin Rewarded AD";

}  // namespace

engine::Ref<AdManager> AdManager::Instance;

void AdManager::Awake() {
  Instance = this;
  // Without this the object would go with the next scene load, and later scenes could not reach
  // the ads through Instance.
  engine::DontDestroyOnLoad(object());
}

void AdManager::Applovin_Show_MainMenu_Banner_Ad() {
  // The reference is followed inside the guarded body, as in the other forwards, so an exception
  // raised while following it is logged too.
  CatchAndLog([&] { VostrelAdManager->Show_MainMenu_BannerAd(); });
}
void AdManager::Applovin_Hide_MainMenu_Banner_Ad() {
  CatchAndLog([&] { VostrelAdManager->Hide_MainMenu_BannerAd(); });
}
void AdManager::Applovin_Show_GamePlay_Banner_Ad() {
  CatchAndLog([&] { VostrelAdManager->Show_GamePlay_BannerAd(); });
}
void AdManager::Applovin_Hide_GamePlay_Banner_Ad() {
  CatchAndLog([&] { VostrelAdManager->Hide_GamePlay_BannerAd(); });
}
void AdManager::Applovin_Show_Intertial_Ad() {
  // Does nothing when no interstitial is ready; the caller is not told.
  CatchAndLog([&] { VostrelAdManager->ShowIntertitialAd(); });
}
void AdManager::Applovin_Show_Rewarded_Ad(std::function<void()> action) {
  // The action is handed over, not run here. If no rewarded ad is ready it is dropped, and neither
  // the skipped nor the failed callback follows.
  CatchAndLog([&] { VostrelAdManager->ShowRewardedAd(std::move(action)); });
}
void AdManager::Applovin_Show_MREC_Ad() {
  CatchAndLog([&] { VostrelAdManager->ShowMRECAd(); });
}
void AdManager::Applovin_Hide_MREC_Ad() {
  CatchAndLog([&] { VostrelAdManager->HideMRECAd(); });
}
void AdManager::Applovin_Show_AppOpen_Ad() {
  // When no app-open ad is ready, the main-menu banner is shown in its place.
  CatchAndLog([&] { VostrelAdManager->ShowAppOpenAd(); });
}

// The line comes first, so an action that throws is logged after it; an
// empty action fails to be called and that is logged the same way.
void AdManager::Reward_For_Applovin_Rewarded_AD(std::function<void()> action) {
  CatchAndLog([&] {
    engine::Log::Info(kRewardLine);
    action();
  });
}
void AdManager::Reward_For_Applovin_Rewarded_AD_Skipped() {
  CatchAndLog([] { engine::Log::Info(kSkippedLine); });
}
void AdManager::Reward_For_Applovin_Rewarded_AD_Failed() {
  // A failed display is the one rewarded outcome that the player is told about; a skipped ad only
  // leaves a log line.
  CatchAndLog([&] { No_Video_Ad_Popup(); });
}
void AdManager::Reward_For_Applovin_Rewarded_Intertial_AD() {
  // Takes no action, unlike the rewarded callback, so nothing is granted here beyond the log line.
  CatchAndLog([] { engine::Log::Info(kRewardLine); });
}
void AdManager::Reward_For_Applovin_Rewarded_Intertial_AD_Skipped() {
  CatchAndLog([] { engine::Log::Info(kSkippedLine); });
}
void AdManager::Reward_For_Applovin_Rewarded_Intertial_AD_Failed() {
  CatchAndLog([&] { No_Video_Ad_Popup(); });
}

// The popup closes through its own close control (ClosePopup).
void AdManager::No_Video_Ad_Popup() {
  auto popup = engine::Resources().Load<engine::Prefab>("NoVideo");
  // Throwing is how a failure gets into the log: both callers run this inside CatchAndLog, and a
  // new caller must do the same or the exception escapes.
  if (!popup) throw std::runtime_error("There is no \"NoVideo\" popup template; no popup is shown");
  if (!engine::Scenes().Instantiate(*popup))
    throw std::runtime_error("The \"NoVideo\" popup could not be built; no popup is shown");
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::AdManager, "AdManager", engine::Component) {
  using hushaby::AdManager;
  t.Field("VostrelAdManager", &AdManager::VostrelAdManager, "the ad-mediation integration");
  t.Field("VostrelAnalytics", &AdManager::VostrelAnalytics,
          "the analytics wrapper; the game reaches analytics only through it");
  t.Field("firebaseLoaded", &AdManager::firebaseLoaded,
          "the analytics start-up has finished; until then the connectivity check retries it");
  t.Field("isInternetAvailable", &AdManager::isInternetAvailable, "the network state the connectivity check saw last");
  t.Field("ApplovinBannerPositions", &AdManager::ApplovinBannerPositions, "where both banners sit on the screen");
  t.Field("ApplovinMRECPositions", &AdManager::ApplovinMRECPositions, "where the medium rectangle sits on the screen");
  // The two methods that take an action, Applovin_Show_Rewarded_Ad and
  // Reward_For_Applovin_Rewarded_AD, are not registered as operations and can be called from code
  // only.
  t.Op("Applovin_Show_MainMenu_Banner_Ad", &AdManager::Applovin_Show_MainMenu_Banner_Ad);
  t.Op("Applovin_Hide_MainMenu_Banner_Ad", &AdManager::Applovin_Hide_MainMenu_Banner_Ad);
  t.Op("Applovin_Show_GamePlay_Banner_Ad", &AdManager::Applovin_Show_GamePlay_Banner_Ad);
  t.Op("Applovin_Hide_GamePlay_Banner_Ad", &AdManager::Applovin_Hide_GamePlay_Banner_Ad);
  t.Op("Applovin_Show_Intertial_Ad", &AdManager::Applovin_Show_Intertial_Ad);
  t.Op("Applovin_Show_MREC_Ad", &AdManager::Applovin_Show_MREC_Ad);
  t.Op("Applovin_Hide_MREC_Ad", &AdManager::Applovin_Hide_MREC_Ad);
  t.Op("Applovin_Show_AppOpen_Ad", &AdManager::Applovin_Show_AppOpen_Ad);
  t.Op("Reward_For_Applovin_Rewarded_AD_Skipped", &AdManager::Reward_For_Applovin_Rewarded_AD_Skipped);
  t.Op("Reward_For_Applovin_Rewarded_AD_Failed", &AdManager::Reward_For_Applovin_Rewarded_AD_Failed);
  t.Op("Reward_For_Applovin_Rewarded_Intertial_AD", &AdManager::Reward_For_Applovin_Rewarded_Intertial_AD);
  t.Op("Reward_For_Applovin_Rewarded_Intertial_AD_Skipped",
       &AdManager::Reward_For_Applovin_Rewarded_Intertial_AD_Skipped);
  t.Op("Reward_For_Applovin_Rewarded_Intertial_AD_Failed",
       &AdManager::Reward_For_Applovin_Rewarded_Intertial_AD_Failed);
}
