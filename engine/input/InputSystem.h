#pragma once
// The input subsystem (order 100): touch, mouse, keyboard and gamepad,
// reduced to what the game sees. Pointers go to the UI (UiSystem), where
// they press buttons, drag sliders, tilt the virtual joystick and drag the
// look pad; keys and gamepad buttons drive named actions, which press the
// buttons naming them (Button::pressAction); the first-person controller
// reads move() and look().
//
// Everything comes in through the calls below: tests inject, and the
// platform layer feeds its window events the same way. Events are queued
// and handled in order in the next frame's step 1; handlers run on the main
// thread. The names are the platform's (platform/InputNames.h): keys carry
// SDL's scancode names ("W", "Left Shift", "Space", "Escape", "Return",
// "Up"), gamepad buttons and axes SDL's game controller names ("a",
// "start", "rightshoulder", "leftx", "righttrigger"), mouse buttons "left",
// "middle", "right", "x1", "x2" (bound to actions while the pointer is
// captured for looking; otherwise the mouse is a pointer). A name that is no
// such key or button is logged and ignored.
//
// Bindings (settings/input.json in the content folder, read at start-up, or
// LoadBindings). Every section is optional; one left out keeps its default:
//   {
//     "actions": {                       // default: none
//       "Stealth": {"keys": ["Left Shift"], "gamepad": ["rightshoulder"]},
//       "Action":  {"keys": ["E", "Return"], "gamepad": ["a", "righttrigger"],
//                   "mouse": ["left"]}
//     },
//     "move": {"forward": ["W", "Up"], "back": ["S", "Down"],
//              "left": ["A", "Left"], "right": ["D", "Right"]},
//     "moveStick": "left",               // "left", "right" or "none"
//     "lookStick": "right",
//     "stickDeadZone": 0.2,              // share of a stick's travel that reads as rest
//     "stickLookSpeed": 180,             // degrees per second at full tilt
//     "mouseLookSpeed": 0.15             // degrees per pixel of mouse motion
//   }
// The numbers are bounded: the dead zone 0..0.95, the stick's look speed
// 0..3600, the mouse's 0..10; another value is an error line and the number
// keeps what it was.
// A trigger ("lefttrigger", "righttrigger") counts as a button past half way.
// An action may be "frontmost": true, as a phone's back key is: its press goes
// only to the frontmost button naming it that a finger could press now
// (UiSystem::ActionDown), and reaches it while input is blocked too, since
// what blocks input (a full-screen ad) is then what is in front.
//
// Blocked (SetBlocked; a full-screen ad is up), keys, gamepad and sticks
// reach nothing but frontmost actions: no other action is held or presses its buttons, move() and look()
// read zero. Pointers still go to the UI, where the topmost panel takes them.
// Blocking lets every hold go without a click, as losing focus does; a key
// held through the block counts again from its next press.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/platform/InputNames.h"
#include "engine/ui/Control.h"

namespace engine {

class UiSystem;
class VirtualJoystick;

class InputSystem : public Subsystem {
  enum class SourceKind { Key, PadButton, PadTrigger, MouseButton };
  struct Source {
    SourceKind kind;
    int code;
    friend bool operator==(const Source&, const Source&) = default;
  };
  struct Action {
    std::string name;
    std::vector<Source> sources;
    bool frontmost = false;  // only the frontmost button naming it is pressed, blocked or not
    bool held = false;
    bool pressed = false;
    bool released = false;
  };
  struct Event {
    enum Kind { PointerDown, PointerMove, PointerUp, SourceChange, PadAxis, MouseLook, LoseFocus } kind;
    PointerId pointer = 0;
    Vec2 value{0.f};
    Source source{SourceKind::Key, 0};
    bool down = false;
  };

  Engine& engine_;
  std::vector<Action> actions_;
  std::vector<int> moveKeys_[4];  // forward, back, left, right
  int moveStick_ = 0;             // 0 left, 1 right, -1 none
  int lookStick_ = 1;
  float stickDeadZone_ = 0.2f;
  float stickLookSpeed_ = 180.f;
  float mouseLookSpeed_ = 0.15f;
  std::vector<Event> queue_;
  std::set<int> keys_;
  std::set<int> padButtons_;
  std::set<int> mouseButtons_;
  float axes_[input_names::kPadAxes] = {};
  Vec2 move_{0.f};
  Vec2 look_{0.f};
  std::vector<Ref<VirtualJoystick>> joysticks_;
  bool blocked_ = false;

 public:
  explicit InputSystem(Engine& engine);

  // Screen pixels, origin top left.
  void PointerDown(PointerId pointer, Vec2 position);
  void PointerMove(PointerId pointer, Vec2 position);
  void PointerUp(PointerId pointer, Vec2 position);
  void KeyDown(std::string_view key);
  void KeyUp(std::string_view key);
  void GamepadButtonDown(std::string_view button);
  void GamepadButtonUp(std::string_view button);
  void MouseButtonDown(std::string_view button);
  void MouseButtonUp(std::string_view button);
  // Sticks -1..1 (y down, as gamepads report it), triggers 0..1.
  void GamepadAxis(std::string_view axis, float value);
  // Relative mouse motion in pixels, for looking around.
  void MouseLook(Vec2 pixels);
  // The window lost focus: every pointer, key and button is let go.
  void LoseFocus();

  // As of this frame's step 1. An unknown action is never pressed.
  bool Pressed(std::string_view action) const;
  bool Held(std::string_view action) const;
  bool Released(std::string_view action) const;
  // x right, y forward; length at most 1: keys, stick and on-screen joysticks together.
  Vec2 move() const { return move_; }
  // Degrees to turn this frame: x to the right, y upwards.
  Vec2 look() const { return look_; }

  // As the bindings set them: the share of a stick's travel that reads as
  // rest, and the degrees a second the look stick turns at full tilt.
  float stickDeadZone() const { return stickDeadZone_; }
  float stickLookSpeed() const { return stickLookSpeed_; }

  void SetBlocked(bool blocked);
  bool blocked() const { return blocked_; }

  // Replaces the sections `table` has; bad entries are logged and skipped.
  void LoadBindings(const nlohmann::json& table);

  // For the on-screen controls (VirtualJoystick, LookPad).
  void AddLook(Vec2 degrees) { look_ += degrees; }
  void AddJoystick(VirtualJoystick& joystick);
  void RemoveJoystick(VirtualJoystick& joystick);

  void PlatformEvents() override;

 private:
  void LoadActions(const nlohmann::json& list);
  void LoadMoveKeys(const nlohmann::json& move);
  static std::vector<int> KeyCodes(const nlohmann::json& names, const std::string& where);
  void Queue(Event e) { queue_.push_back(e); }
  void QueueKey(std::string_view key, bool down);
  void QueuePadButton(std::string_view button, bool down);
  void QueueMouseButton(std::string_view button, bool down);
  void Handle(const Event& e, UiSystem* ui);
  void SetSource(Source source, bool down, UiSystem* ui);
  bool IsDown(Source source) const;
  void Refresh(Action& action, UiSystem* ui);
  Vec2 Stick(int stick) const;
  const Action* Find(std::string_view action) const;
};

// The current engine's input subsystem.
InputSystem& Input();

}  // namespace engine
