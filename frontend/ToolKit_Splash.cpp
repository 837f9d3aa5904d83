/*
 * Advances a splash bar from Update, one frame's time at a time, and requests the main menu when
 * the total reaches the wait.
 */
#include "frontend/ToolKit_Splash.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "monetisation/AdManager.h"

namespace hushaby {

// Time offline does not count: the bar stops and later goes on from there.
void ToolKit_Splash::Update() {
  // Once set, Isloading ends the counting, so later frames cannot request the scene again.
  if (!AdManager::Instance->isInternetAvailable || Isloading) return;
  timer += engine::Time::deltaTime();
  // 0.5 of 2 seconds gives 0.25; a zero wait skips the division and loads this same frame.
  Loadingimage->SetFillAmount(waitTime > 0.f ? timer / waitTime : 1.f);
  if (timer >= waitTime) {
    Isloading = true;
    engine::Scenes().LoadScene("MainMenu");
  }
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::ToolKit_Splash, "ToolKit_Splash", engine::Component) {
  using hushaby::ToolKit_Splash;
  t.Field("Loadingimage", &ToolKit_Splash::Loadingimage, "the splash bar, filled by its fill amount");
  t.Field("waitTime", &ToolKit_Splash::waitTime, "seconds online the bar takes to fill");
  t.Field("timer", &ToolKit_Splash::timer, "seconds online counted so far");
  t.Field("Isloading", &ToolKit_Splash::Isloading, "the main menu has been asked to load");
}
