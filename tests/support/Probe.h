#pragma once
// A test component that writes every hook call to the journal as
// "<label>.<Hook>" and runs an optional action from a hook.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "tests/support/EngineFixture.h"

namespace testsupport {

class Probe : public engine::Component {
 public:
  std::string label;
  float value = 0.f;
  int count = 0;
  std::function<void(Probe&)> onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;

  void Ping() { Journal().push_back(label + ".Ping"); }
  void Add(int n) { count += n; }

 protected:
  void Awake() override { Hook("Awake", onAwake); }
  void OnEnable() override { Hook("OnEnable", onEnable); }
  void Start() override { Hook("Start", onStart); }
  void Update() override { Hook("Update", onUpdate); }
  void OnDisable() override { Hook("OnDisable", onDisable); }
  void OnDestroy() override { Hook("OnDestroy", onDestroy); }

 private:
  void Hook(const char* name, const std::function<void(Probe&)>& action) {
    Journal().push_back(label + "." + name);
    if (action) action(*this);
  }
};

}  // namespace testsupport
