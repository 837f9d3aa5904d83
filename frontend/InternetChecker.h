#pragma once
// Keeps AdManager::isInternetAvailable current: checks the network at the
// first frame and every 4 seconds of real time after, shows the no-internet
// popup (with its retry button, reported to analytics) while offline, and on
// the change to online starts the ad and analytics start-up until analytics
// has come up. Real time, so it keeps polling while the game is paused.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hushaby {

class InternetChecker : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> popupPanel;
  engine::Ref<engine::SceneObject> retyButton;
  engine::Ref<engine::SceneObject> Loading;

  void CheckInternetConnection();
  void RetryConnection();
  void NoInternetAnalytics();

 protected:
  void Start() override;

 private:
  engine::Routine WaitConnection();
  engine::Routine PerformRetryConnection();
};

}  // namespace hushaby
