#pragma once
// The loading screen: a bar that fills over a fixed stretch of real time,
// then the target scene replaces the current one.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace hushaby {

class Loading_Ombrix : public engine::Component {
 public:
  engine::Ref<engine::Slider> progressBar;
  engine::Ref<engine::Text> percentageText;  // optional

  // Shows the panel and starts filling it on this component.
  void LoadScene(const std::string& name, float wait);
  engine::Routine loadingBar(std::string sceneName, float waitTime);

 protected:
  void OnEnable() override;
};

}  // namespace hushaby
