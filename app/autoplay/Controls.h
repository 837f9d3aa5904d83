#pragma once
// The player's thumbs and fingers: the move stick, the look stick and
// touches on the screen, fed into the input subsystem exactly as the
// platform layer feeds a game controller and a touch screen. Nothing here
// calls a component; whatever lies on top of the screen where a finger
// lands gets the touch.
//
// Call BeforeFrame() once before every frame: a tap is a touch held for one
// frame, let go before the next.
#include <map>
#include <optional>
#include <string>

#include "engine/math/Math.h"
#include "engine/ui/Control.h"

namespace engine {
class SceneObject;
}

namespace autoplay {

class Controls {
  struct Finger {
    engine::PointerId pointer;
    engine::Vec2 at;
    bool tap;  // lifted at the next BeforeFrame
  };
  std::map<std::string, Finger> touches_;  // by the touched object's path
  engine::PointerId nextPointer_ = 2000;
  engine::Vec2 move_{0.f};
  engine::Vec2 look_{0.f};

 public:
  // Sticks, each axis -1..1: move x right, y forward; look x right, y up.
  void Move(engine::Vec2 stick);
  void Look(engine::Vec2 stick);
  engine::Vec2 move() const { return move_; }
  engine::Vec2 look() const { return look_; }

  // Touches the middle of a UI object for one frame. False when it is on no canvas.
  bool Tap(const engine::SceneObject& ui);
  // Touches it and keeps the finger there until Release.
  bool Hold(const engine::SceneObject& ui);
  void Release(const engine::SceneObject& ui);
  bool Holding(const engine::SceneObject& ui) const;

  // Lifts last frame's taps.
  void BeforeFrame();
  // Every finger up, both sticks at rest.
  void LetGo();

  // Where a finger touches the object: the middle of its rect on screen.
  static std::optional<engine::Vec2> TouchPoint(const engine::SceneObject& ui);

 private:
  bool Press(const engine::SceneObject& ui, bool tap);
};

}  // namespace autoplay
