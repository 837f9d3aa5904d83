#pragma once
// Switches between full-screen panels: the shown one fades out, then the
// chosen one fades in, each half taking `fadeDuration` of game time.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/UiGroup.h"

namespace hushaby {

class ScreenFader : public engine::Component {
 public:
  std::vector<engine::Ref<engine::UiGroup>> screens;
  float fadeDuration = 0.5f;

 private:
  int currentScreenIndex = 0;

 public:
  void SwitchScreen(int newScreenIndex);

 protected:
  void Start() override;

 private:
  engine::Routine FadeScreens(int fromIndex, int toIndex);
};

}  // namespace hushaby
