#pragma once
// The analytics wrapper: every event the game logs, behind a gate that opens
// once the analytics service has started (events before that are dropped,
// not queued); the start-up itself, with the user's identity and push
// messaging; and the request-outcome logger. Game code reaches it only as
// AdManager::Instance->VostrelAnalytics.
#include <string>

#include "engine/core/Component.h"
#include "services/analytics/Analytics.h"

namespace hushaby {

class VostrelAnalytics : public engine::Component {
 public:
  std::string deviceId;

 private:
  services::DependencyStatus dependencyStatus = services::DependencyStatus::UnavailableOther;

 public:
  bool isFirebaseInitialized = false;

 private:
  std::string topic = "TestTopic";
  // The messaging handlers, registered once per service instance.
  const services::Analytics* messagingService_ = nullptr;
  services::Subscription messageSubscription_;
  services::Subscription tokenSubscription_;

 public:
  // Screen events
  void Splash_Screen_Event();
  void Main_Menu_Screen_Event();
  void Character_Selection_Screen_Event();
  void Gameplay_Screen_Event();
  void GameComplete_Screen_Event();
  void GameFailed_Screen_Event();
  void GamePaused_Screen_Event();
  void Shop_Screen_Event();
  void Setting_Screen_Event();
  void Exit_Screen_Event();
  void Garage_Screen_Event();
  void LevelSelection_Screen_Event();
  void Mode_Screen_Event();
  void Weather_Screen_Event();
  void Enviorment_Screen_Event();
  void Difficulity_Screen_Event();
  void Loading_Screen_Event();

  // Popup and mode events
  void No_InternetChecker_PopUp_Event();
  void RateusPopUp_Event();
  void Carrer_Modes_Event();
  void Cargo_Modes_Event();

  // Level events; LevelNumber is the 0-based level index, the names carry it 1-based.
  void Modes_Start_Level_Event(int LevelNumber);
  void Level_Failed(int LevelNumber);
  void Modes_End_Level_Event(int LevelNumber);

  // Events with a parameter
  void LevelNumber_Event(int levelnumber);
  void Score_Event(int score);

  // Examples, not gated
  void AnalyticsLogin();
  void AnalyticsProgress();
  void AnalyticsScore();
  void AnalyticsGroupJoin();
  void AnalyticsLevelUp();

  // Start-up and messaging
  void InIt();
  void DebugLog(const std::string& s);
  virtual void OnMessageReceived(const services::Message& message);
  virtual void OnTokenReceived(const std::string& token);
  void ResetAnalyticsData();
  void DisplayAnalyticsInstanceId();
  void ToggleTokenOnInit();
  void Toggle_Token_On_Init();
  void Subscribe();
  void Unsubscribe();
  void GetToken();
  void DeleteToken();

 protected:
  void Awake() override;
  void OnDestroy() override;
  bool LogTaskCompletion(const services::RequestOutcome& task, const std::string& operation);

 private:
  void InitializeFirebase();
  void LogScreenEvent(const char* name);
  void LogLevelEvent(int levelNumber, const char* suffix, bool writeLine);
};

}  // namespace hushaby
