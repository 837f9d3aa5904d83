#include "gameplay/Loading_Ombrix.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"

namespace hushaby {

void Loading_Ombrix::OnEnable() { progressBar->SetValue(0.f); }

void Loading_Ombrix::LoadScene(const std::string& name, float wait) {
  object().SetActive(true);
  StartRoutine(loadingBar(name, wait));
}

engine::Routine Loading_Ombrix::loadingBar(std::string sceneName, float waitTime) {
  // A negative (or not-a-number) wait would never enter the fill and spin
  // here for ever; it loads at once instead.
  if (!(waitTime >= 0.f)) {
    engine::Log::Error(fmt::format("Loading_Ombrix: wait {} before '{}' is no duration; loading now", waitTime, sceneName));
    waitTime = 0.f;
  }
  // The routine may run on another component than the panel.
  engine::Ref<Loading_Ombrix> self(this);
  // What this fill last put on the bar, read back through the slider's
  // clamp. Deciding on it rather than on the shared bar lets a second fill
  // started on the open panel load when its own fill is done, instead of the
  // two restarting each other for ever.
  float filled = self->progressBar->value();
  while (filled <= 0.99f) {
    float timer = 0.f;
    while (timer <= waitTime) {
      timer += engine::Time::unscaledDeltaTime();
      self->progressBar->SetValue(waitTime > 0.f ? timer / waitTime : 1.f);
      filled = self->progressBar->value();
      if (self->percentageText) self->percentageText->SetText(fmt::format("{}%", static_cast<int>(filled * 100.f)));
      co_await engine::WaitForEndOfFrame();
      if (!self) co_return;
    }
    if (filled >= 0.98f) engine::Scenes().LoadScene(sceneName);
  }
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::Loading_Ombrix, "Loading_Ombrix", engine::Component) {
  using hushaby::Loading_Ombrix;
  t.Field("progressBar", &Loading_Ombrix::progressBar, "the loading bar, 0..1");
  t.Field("percentageText", &Loading_Ombrix::percentageText, "the fill as a whole percentage; may be left unset");
  t.Op("LoadScene", &Loading_Ombrix::LoadScene);
  t.Op("loadingBar", &Loading_Ombrix::loadingBar);
}
