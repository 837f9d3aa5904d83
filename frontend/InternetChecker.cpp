#include "frontend/InternetChecker.h"

#include "analytics/VostrelAnalytics.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/device/Device.h"
#include "monetisation/AdManager.h"

namespace hushaby {

void InternetChecker::Start() {
  popupPanel->SetActive(false);
  retyButton->SetActive(false);
  Loading->SetActive(true);
  StartRoutine(WaitConnection());
}

// Each poll starts the next, so a check runs now and every 4 s after it.
// clang's -Winfinite-recursion takes the call to itself for recursion; in a
// coroutine it only makes the next poll, which stops at its own wait.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winfinite-recursion"
#endif
engine::Routine InternetChecker::WaitConnection() {
  CheckInternetConnection();
  co_await engine::WaitForSecondsRealtime(4.0);
  StartRoutine(WaitConnection());
  engine::Log::Info("WaitConnection Is Repated every 4Second in Loop......");
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// A device that goes offline after being online only clears the flag at the
// first offline check; the popup shows from the next one.
void InternetChecker::CheckInternetConnection() {
  const bool online = engine::Device::internetReachability() != engine::Reachability::NotReachable;
  AdManager& facade = *AdManager::Instance;
  if (online) {
    if (!facade.isInternetAvailable) {
      popupPanel->SetActive(false);
      if (!facade.firebaseLoaded) {
        hushaby::VostrelAdManager& ads = *facade.VostrelAdManager;
        ads.StartRoutine(ads.WaittoLoad());
        engine::Log::Info("Initialized called");
      }
    }
    facade.isInternetAvailable = true;
  } else {
    if (!facade.isInternetAvailable) {
      popupPanel->SetActive(true);
      retyButton->SetActive(true);
      Loading->SetActive(false);
      NoInternetAnalytics();
    }
    facade.isInternetAvailable = false;
  }
}

void InternetChecker::RetryConnection() { StartRoutine(PerformRetryConnection()); }

// One extra check; the poll keeps its own rhythm.
engine::Routine InternetChecker::PerformRetryConnection() {
  retyButton->SetActive(false);
  Loading->SetActive(true);
  co_await engine::WaitForSecondsRealtime(2.0);
  CheckInternetConnection();
}

void InternetChecker::NoInternetAnalytics() {
  if (!AdManager::Instance || !AdManager::Instance->VostrelAnalytics) return;
  AdManager::Instance->VostrelAnalytics->No_InternetChecker_PopUp_Event();
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::InternetChecker, "InternetChecker", engine::Component) {
  using hushaby::InternetChecker;
  t.Field("popupPanel", &InternetChecker::popupPanel, "the no-internet popup");
  t.Field("retyButton", &InternetChecker::retyButton, "the popup's retry button");
  t.Field("Loading", &InternetChecker::Loading, "the busy indicator shown while a check is pending");
  t.Op("CheckInternetConnection", &InternetChecker::CheckInternetConnection);
  t.Op("RetryConnection", &InternetChecker::RetryConnection);
  t.Op("NoInternetAnalytics", &InternetChecker::NoInternetAnalytics);
}
