/*
 * Keeps one UI group visible and usable and swaps it for another through a routine. Start brings
 * the screens in line with the current index, SwitchScreen checks the request, and FadeScreens
 * changes that index only once the new screen is fully in.
 */
#include "interaction/ScreenFader.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"

namespace hushaby {
namespace {

void SetUsable(engine::UiGroup& screen, bool usable) {
  screen.acceptsInput = usable;
  screen.blocksPointer = usable;
}

}  // namespace

void ScreenFader::Start() {
  for (size_t i = 0; i < screens.size(); ++i) {
    const bool shown = static_cast<int>(i) == currentScreenIndex;
    screens[i]->opacity = shown ? 1.f : 0.f;
    SetUsable(*screens[i], shown);
  }
}

void ScreenFader::SwitchScreen(int newScreenIndex) {
  // Rejected here because the routine indexes the list unchecked. With no screens, every index is
  // refused.
  if (newScreenIndex < 0 || newScreenIndex >= static_cast<int>(screens.size())) {
    engine::Log::Error(fmt::format("ScreenFader '{}': no screen {} (it has {})", object().path(), newScreenIndex,
                                   screens.size()));
    return;
  }
  // A switch still running has not changed the current screen yet, so a
  // second one fades from the same screen alongside it.
  if (newScreenIndex != currentScreenIndex) StartRoutine(FadeScreens(currentScreenIndex, newScreenIndex));
}

engine::Routine ScreenFader::FadeScreens(int fromIndex, int toIndex) {
  engine::Ref<engine::UiGroup> fromScreen = screens[static_cast<size_t>(fromIndex)];
  engine::Ref<engine::UiGroup> toScreen = screens[static_cast<size_t>(toIndex)];
  float timer = 0.f;
  // A duration of 0 skips both loops, so the division is never reached and the switch completes at
  // once.
  while (timer < fadeDuration) {
    timer += engine::Time::deltaTime();
    fromScreen->opacity = 1.f - timer / fadeDuration;
    co_await engine::NextFrame();
  }
  // The last step usually overshoots: with a duration of 0.5 and frames of 0.2 the opacity goes
  // 0.6, 0.2, -0.2, and this sets it to exactly 0.
  fromScreen->opacity = 0.f;
  SetUsable(*fromScreen, false);

  timer = 0.f;
  while (timer < fadeDuration) {
    timer += engine::Time::deltaTime();
    toScreen->opacity = timer / fadeDuration;
    co_await engine::NextFrame();
  }
  toScreen->opacity = 1.f;
  // Input is enabled only at full opacity, so a half-visible screen cannot be pressed.
  SetUsable(*toScreen, true);
  currentScreenIndex = toIndex;
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::ScreenFader, "ScreenFader", engine::Component) {
  using hushaby::ScreenFader;
  t.Field("screens", &ScreenFader::screens, "the screens, addressed by index from 0");
  t.Field("fadeDuration", &ScreenFader::fadeDuration, "seconds of game time of each half of a switch, out then in");
  t.Op("SwitchScreen", &ScreenFader::SwitchScreen);
}
