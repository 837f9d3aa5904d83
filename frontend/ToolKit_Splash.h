#pragma once
// The splash bar: fills over waitTime seconds, counting only time spent
// online, then loads "MainMenu" directly, once.
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace hushaby {

class ToolKit_Splash : public engine::Component {
 public:
  engine::Ref<engine::Image> Loadingimage;
  float waitTime = 0.f;
  float timer = 0.f;
  bool Isloading = false;

 protected:
  void Update() override;
};

}  // namespace hushaby
