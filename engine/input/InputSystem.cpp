/*
 * Turns keys, mouse buttons, pointers and gamepad input into named actions and into move and look
 * vectors, once per frame. Injected input is queued until PlatformEvents hands it to Handle, which
 * updates the held keys, buttons and axes; Refresh then derives each affected action's state from
 * these and tells the UI about changes. SetBlocked is the exception and acts at once. Bindings
 * come from the built-in table, then from the settings file, section by section; a bad entry is
 * logged and skipped.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/platform/InputNames.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

const bool registered = RegisterSubsystem(
    100, [](Engine& e) -> std::unique_ptr<Subsystem> { return std::make_unique<InputSystem>(e); });

// The built-in bindings; settings/input.json replaces any section it has.
const char* const kDefaults = R"({
  "actions": {},
  "move": {"forward": ["W", "Up"], "back": ["S", "Down"], "left": ["A", "Left"], "right": ["D", "Right"]},
  "moveStick": "left",
  "lookStick": "right",
  "stickDeadZone": 0.2,
  "stickLookSpeed": 180,
  "mouseLookSpeed": 0.15
})";

// The position here is the index into moveKeys_. PlatformEvents uses the same numbers: 0 and 1 for
// forward and back, 2 and 3 for left and right.
const std::string_view kMoveDirections[4] = {"forward", "back", "left", "right"};

// 0 left, 1 right, -1 none; -2 for anything else.
int StickFromJson(const nlohmann::json& v) {
  // Comparing JSON of another type with a string is simply false, so a number or a list falls
  // through to -2.
  if (v == "left") return 0;
  if (v == "right") return 1;
  if (v == "none") return -1;
  return -2;
}

}  // namespace

InputSystem& Input() {
  auto* input = Engine::Current().Get<InputSystem>();
  if (!input) throw std::logic_error("the engine has no input subsystem");
  return *input;
}

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
  // Loaded first, so whatever the settings file leaves out keeps a working value.
  LoadBindings(nlohmann::json::parse(kDefaults));
  const auto file = engine.options().content / "settings" / "input.json";
  std::error_code ec;
  // A missing file is normal and leaves the defaults without a message.
  if (!std::filesystem::is_regular_file(file, ec)) return;
  // A file that cannot be parsed is logged and the defaults stay, so a typing error in the
  // settings does not stop the engine from starting.
  try {
    LoadBindings(ResourceCache::ReadJson(file));
  } catch (const std::exception& e) {
    Log::Error(fmt::format("Input bindings could not be read: {}", e.what()));
  }
}

// ---------------------------------------------------------------- bindings

void InputSystem::LoadBindings(const nlohmann::json& table) {
  if (!table.is_object()) {
    Log::Error("Input bindings must be a JSON object");
    return;
  }
  // Each number, where it goes and the values that keep look and move sane.
  struct Number {
    const char* name;
    // A pointer to the member lets one loop check and store all the numbers.
    float InputSystem::*field;
    double least, most;
  };
  // The dead zone stops at 0.95 because Stick divides by 1 minus this value, which therefore stays
  // at 0.05 or more.
  static const Number numbers[] = {{"stickDeadZone", &InputSystem::stickDeadZone_, 0, 0.95},
                                   {"stickLookSpeed", &InputSystem::stickLookSpeed_, 0, 3600},
                                   {"mouseLookSpeed", &InputSystem::mouseLookSpeed_, 0, 10}};
  struct Stick {
    const char* name;
    int InputSystem::*field;
  };
  static const Stick sticks[] = {{"moveStick", &InputSystem::moveStick_}, {"lookStick", &InputSystem::lookStick_}};

  for (auto& [key, value] : table.items()) {
    if (key == "actions") {
      LoadActions(value);
    } else if (key == "move") {
      LoadMoveKeys(value);
    } else if (auto n =
                   std::find_if(std::begin(numbers), std::end(numbers), [&k = key](auto& x) { return k == x.name; });
               n != std::end(numbers)) {
      // NAN fails both comparisons below, so a value that is not a number takes the same error
      // branch as one out of range.
      const double v = value.is_number() ? value.get<double>() : NAN;
      if (v >= n->least && v <= n->most) {
        this->*(n->field) = static_cast<float>(v);
      } else {
        Log::Error(fmt::format("Input bindings: {} must be a number from {} to {}, not {}; it stays {}", key, n->least,
                               n->most, value.dump(), this->*(n->field)));
      }
    } else if (auto st =
                   std::find_if(std::begin(sticks), std::end(sticks), [&k = key](auto& x) { return k == x.name; });
               st != std::end(sticks)) {
      if (int stick = StickFromJson(value); stick > -2) {
        this->*(st->field) = stick;
      } else {
        Log::Error(fmt::format("Input bindings: {} must be \"left\", \"right\" or \"none\"", key));
      }
    } else {
      Log::Error(fmt::format("Input bindings: unknown section '{}'", key));
    }
  }
}

// Replaces the whole set of actions rather than merging into it. The new list is built apart and
// swapped in at the end. An action keeps the sources that could be read even when others in its
// entry are refused.
void InputSystem::LoadActions(const nlohmann::json& list) {
  if (!list.is_object()) {
    Log::Error("Input bindings: actions must be an object of action names");
    return;
  }
  std::vector<Action> actions;
  for (auto& [name, entry] : list.items()) {
    if (!entry.is_object()) {
      Log::Error(fmt::format("Input bindings: action {} must be {{\"keys\": [...], \"gamepad\": [...]}}", name));
      continue;
    }
    Action a;
    a.name = name;
    for (auto& [kind, names] : entry.items()) {
      if (kind == "keys") {
        for (int code : KeyCodes(names, "action " + name)) a.sources.push_back({SourceKind::Key, code});
      } else if (kind == "gamepad") {
        // A single name is wrapped in a list of one, so "x" and ["x"] are read alike.
        for (const auto& n : names.is_array() ? names : nlohmann::json::array({names})) {
          const std::string s = n.is_string() ? n.get<std::string>() : std::string();
          // Buttons are tried first, then axes. Among the axes a trigger alone is accepted, since
          // it can count as pressed; a stick's axis is reported as an error.
          if (int b = input_names::PadButton(s); b >= 0) {
            a.sources.push_back({SourceKind::PadButton, b});
          } else if (int axis = input_names::PadAxis(s); axis >= 0 && input_names::IsPadTrigger(axis)) {
            a.sources.push_back({SourceKind::PadTrigger, axis});
          } else {
            Log::Error(fmt::format("Input bindings: action {}: {} is no gamepad button", name, n.dump()));
          }
        }
      } else if (kind == "frontmost") {
        if (names.is_boolean()) {
          a.frontmost = names.get<bool>();
        } else {
          Log::Error(fmt::format("Input bindings: action {}: frontmost must be true or false", name));
        }
      } else if (kind == "mouse") {
        for (const auto& n : names.is_array() ? names : nlohmann::json::array({names})) {
          const int b = input_names::MouseButton(n.is_string() ? n.get<std::string>() : std::string());
          if (b >= 0) {
            a.sources.push_back({SourceKind::MouseButton, b});
          } else {
            Log::Error(fmt::format("Input bindings: action {}: {} is no mouse button", name, n.dump()));
          }
        }
      } else {
        Log::Error(fmt::format("Input bindings: action {}: unknown entry '{}'", name, kind));
      }
    }
    actions.push_back(std::move(a));
  }
  // What the old table held is let go, so that no button stays pressed.
  UiSystem* ui = engine_.Get<UiSystem>();
  // Uses the names in the old list, so it must run before that list is replaced.
  for (Action& old : actions_)
    if (old.held && ui) ui->ActionUp(old.name);
  actions_ = std::move(actions);
  // If a key bound to a new action is already down, the action becomes held and pressed here,
  // without waiting for another key event.
  for (Action& a : actions_) Refresh(a, ui);
}

// Directions that are not listed keep their keys, while a listed one loses all its former keys.
// {"forward": "W"} takes Up away from forward and leaves back, left and right alone.
void InputSystem::LoadMoveKeys(const nlohmann::json& move) {
  if (!move.is_object()) {
    Log::Error("Input bindings: move must be an object of directions");
    return;
  }
  for (auto& [direction, keys] : move.items()) {
    auto d = std::find(std::begin(kMoveDirections), std::end(kMoveDirections), direction);
    if (d == std::end(kMoveDirections)) {
      Log::Error(fmt::format("Input bindings: move has no direction '{}'", direction));
      continue;
    }
    moveKeys_[d - std::begin(kMoveDirections)] = KeyCodes(keys, "move " + direction);
  }
}

// Takes one name or a list. Unknown names are logged, with `where` telling which binding they
// belong to, and left out of the result.
std::vector<int> InputSystem::KeyCodes(const nlohmann::json& names, const std::string& where) {
  std::vector<int> codes;
  for (const auto& n : names.is_array() ? names : nlohmann::json::array({names})) {
    const int code = n.is_string() ? input_names::Key(n.get<std::string>()) : input_names::kNoKey;
    if (code == input_names::kNoKey) {
      Log::Error(fmt::format("Input bindings: {}: {} is no key", where, n.dump()));
    } else {
      codes.push_back(code);
    }
  }
  return codes;
}

// ---------------------------------------------------------------- injection

void InputSystem::PointerDown(PointerId pointer, Vec2 position) { Queue({Event::PointerDown, pointer, position}); }

void InputSystem::PointerMove(PointerId pointer, Vec2 position) { Queue({Event::PointerMove, pointer, position}); }

void InputSystem::PointerUp(PointerId pointer, Vec2 position) { Queue({Event::PointerUp, pointer, position}); }

void InputSystem::KeyDown(std::string_view key) { QueueKey(key, true); }
void InputSystem::KeyUp(std::string_view key) { QueueKey(key, false); }
void InputSystem::GamepadButtonDown(std::string_view button) { QueuePadButton(button, true); }
void InputSystem::GamepadButtonUp(std::string_view button) { QueuePadButton(button, false); }

void InputSystem::MouseButtonDown(std::string_view button) { QueueMouseButton(button, true); }
void InputSystem::MouseButtonUp(std::string_view button) { QueueMouseButton(button, false); }

// The name is looked up at once, so an unknown one is logged here and never queued. The change
// itself shows in the actions after the next PlatformEvents.
void InputSystem::QueueKey(std::string_view key, bool down) {
  if (int code = input_names::Key(key); code != input_names::kNoKey) {
    Queue({Event::SourceChange, 0, {}, {SourceKind::Key, code}, down});
  } else {
    Log::Error(fmt::format("Input: '{}' is no key", key));
  }
}

// Looks up button names alone; the triggers arrive as values through GamepadAxis.
void InputSystem::QueuePadButton(std::string_view button, bool down) {
  if (int code = input_names::PadButton(button); code >= 0) {
    Queue({Event::SourceChange, 0, {}, {SourceKind::PadButton, code}, down});
  } else {
    Log::Error(fmt::format("Input: '{}' is no gamepad button", button));
  }
}

void InputSystem::QueueMouseButton(std::string_view button, bool down) {
  if (int code = input_names::MouseButton(button); code >= 0) {
    Queue({Event::SourceChange, 0, {}, {SourceKind::MouseButton, code}, down});
  } else {
    Log::Error(fmt::format("Input: '{}' is no mouse button", button));
  }
}

void InputSystem::GamepadAxis(std::string_view axis, float value) {
  const int code = input_names::PadAxis(axis);
  // The code later serves as an index into axes_, so it is checked before the event is queued.
  if (code < 0 || code >= 6) {
    Log::Error(fmt::format("Input: '{}' is no gamepad axis", axis));
    return;
  }
  // std::clamp passes NaN through, and it would then stay in axes_ and spoil the stick's vector
  // until the next value came.
  if (std::isnan(value)) return;
  // The value travels in x. The source is used to carry the axis number, for sticks as well;
  // Handle decides whether the axis is a trigger.
  Queue({Event::PadAxis, 0, {std::clamp(value, -1.f, 1.f), 0.f}, {SourceKind::PadTrigger, code}});
}

void InputSystem::MouseLook(Vec2 pixels) { Queue({Event::MouseLook, 0, pixels}); }

void InputSystem::LoseFocus() { Queue({Event::LoseFocus}); }

void InputSystem::SetBlocked(bool blocked) {
  if (blocked == blocked_) return;
  blocked_ = blocked;
  // Unblocking refreshes nothing. A key held all along was still recorded, but its action stays up
  // until something refreshes it, such as a change in one of its sources.
  if (!blocked) return;
  UiSystem* ui = engine_.Get<UiSystem>();
  if (ui) ui->CancelAll();
  // Actions that are not frontmost are released here; frontmost ones keep their state.
  for (Action& a : actions_) Refresh(a, ui);
  // Cleared now, so a query made before the next PlatformEvents does not read the old movement.
  move_ = look_ = Vec2{0.f};
}

// ---------------------------------------------------------------- step 1

void InputSystem::PlatformEvents() {
  // Has to precede the events, which set these flags again: this is what makes a press or release
  // last for one frame.
  for (Action& a : actions_) a.pressed = a.released = false;
  look_ = Vec2{0.f};
  UiSystem* ui = engine_.Get<UiSystem>();
  // Handlers may inject more; that waits for the next frame.
  std::vector<Event> events = std::move(queue_);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly before handlers
  // can add to it.
  queue_.clear();
  for (const Event& e : events) Handle(e, ui);

  Vec2 keys{0.f};
  auto any = [&](int d) {
    return std::any_of(moveKeys_[d].begin(), moveKeys_[d].end(), [&](int k) { return keys_.count(k) > 0; });
  };
  // Opposite keys held together cancel to 0.
  keys.y = (any(0) ? 1.f : 0.f) - (any(1) ? 1.f : 0.f);
  keys.x = (any(3) ? 1.f : 0.f) - (any(2) ? 1.f : 0.f);
  // Two directions at once give (1, 1), of length 1.41; normalising to about (0.71, 0.71) keeps
  // diagonals from being faster.
  if (glm::length(keys) > 1.f) keys = glm::normalize(keys);
  Vec2 move = keys + Stick(moveStick_);
  std::erase_if(joysticks_, [](const Ref<VirtualJoystick>& j) { return !j; });
  for (const Ref<VirtualJoystick>& j : joysticks_) move += j->value();
  // Keys, stick and on-screen joysticks add up, so the sum is limited again. Shorter vectors are
  // left alone, which keeps a slight push slight.
  if (glm::length(move) > 1.f) move = glm::normalize(move);
  move_ = move;
  // A stick gives a rate, so it is multiplied by the frame's time: fully pushed at speed 180, a
  // step of 0.02 adds 3.6. Mouse movement is already a distance, and Handle adds it without the
  // time. Unscaled time keeps looking independent of the game's time scale.
  look_ += Stick(lookStick_) * stickLookSpeed_ * engine_.time().unscaledDeltaTime;
  // Events are handled even while blocked, so the record of held keys stays current; just the
  // results are dropped.
  if (blocked_) move_ = look_ = Vec2{0.f};
}

void InputSystem::Handle(const Event& e, UiSystem* ui) {
  switch (e.kind) {
    case Event::PointerDown:
      if (ui) ui->PointerDown(e.pointer, e.value);
      break;
    case Event::PointerMove:
      if (ui) ui->PointerMove(e.pointer, e.value);
      break;
    case Event::PointerUp:
      if (ui) ui->PointerUp(e.pointer, e.value);
      break;
    case Event::SourceChange:
      SetSource(e.source, e.down, ui);
      break;
    case Event::PadAxis: {
      const int axis = e.source.code;
      // A trigger counts as down above 0.5, and crossing that value is what matters: 0.3 to 0.6 is
      // a press, 0.6 to 0.9 changes nothing. The axis is stored before SetSource is called,
      // because IsDown reads it from there.
      const bool wasDown = input_names::IsPadTrigger(axis) && axes_[axis] > 0.5f;
      axes_[axis] = e.value.x;
      const bool isDown = input_names::IsPadTrigger(axis) && axes_[axis] > 0.5f;
      if (wasDown != isDown) SetSource({SourceKind::PadTrigger, axis}, isDown, ui);
      break;
    }
    case Event::MouseLook:
      // Several mouse events in one frame add up. At the default speed of 0.15, a move of (10, 10)
      // adds (1.5, -1.5).
      look_ += Vec2{e.value.x, -e.value.y} * mouseLookSpeed_;
      break;
    case Event::LoseFocus:
      // Keys let go while another window has the focus may never be reported, so everything is
      // treated as released. The state is cleared before the refresh, which then releases every
      // held action, frontmost ones included.
      keys_.clear();
      padButtons_.clear();
      mouseButtons_.clear();
      std::fill(std::begin(axes_), std::end(axes_), 0.f);
      for (Action& a : actions_) Refresh(a, ui);
      if (ui) ui->CancelAll();
      break;
  }
}

// Records the change and then refreshes the actions bound to that source. The held codes are sets,
// so a repeated down event changes nothing and causes no second press.
void InputSystem::SetSource(Source source, bool down, UiSystem* ui) {
  std::set<int>* held = source.kind == SourceKind::Key           ? &keys_
                        : source.kind == SourceKind::PadButton   ? &padButtons_
                        : source.kind == SourceKind::MouseButton ? &mouseButtons_
                                                                 : nullptr;  // a trigger's state is its axis
  if (held) {
    if (down) {
      held->insert(source.code);
    } else {
      held->erase(source.code);
    }
  }
  for (Action& a : actions_)
    if (std::find(a.sources.begin(), a.sources.end(), source) != a.sources.end()) Refresh(a, ui);
}

bool InputSystem::IsDown(Source source) const {
  switch (source.kind) {
    case SourceKind::Key:
      return keys_.count(source.code) > 0;
    case SourceKind::PadButton:
      return padButtons_.count(source.code) > 0;
    case SourceKind::PadTrigger:
      // The same threshold as in Handle. The two must agree, or an action would be refreshed
      // without its state changing.
      return axes_[source.code] > 0.5f;
    case SourceKind::MouseButton:
      return mouseButtons_.count(source.code) > 0;
  }
  return false;
}

// The one place where an action goes down or up. It is held while any of its sources is, so
// letting go of one of two held keys does nothing. Down and up within one frame leave pressed and
// released both true and held false, so a quick tap is not lost.
void InputSystem::Refresh(Action& action, UiSystem* ui) {
  const bool held =
      (!blocked_ || action.frontmost) && std::any_of(action.sources.begin(), action.sources.end(), [&](Source s) { return IsDown(s); });
  if (held == action.held) return;
  action.held = held;
  if (held) {
    action.pressed = true;
    if (ui) ui->ActionDown(action.name, action.frontmost);
  } else {
    action.released = true;
    if (ui) ui->ActionUp(action.name);
  }
}

Vec2 InputSystem::Stick(int stick) const {
  if (stick < 0) return Vec2{0.f};
  const int x = input_names::StickAxis(stick, 0);
  const int y = input_names::StickAxis(stick, 1);
  // Gamepads report y down; forward and up are positive here.
  const Vec2 v{axes_[x], -axes_[y]};
  const float length = glm::length(v);
  // Also catches a stick at rest when the dead zone is 0, which would otherwise divide by zero
  // below.
  if (length <= stickDeadZone_) return Vec2{0.f};
  // Stretches what lies beyond the dead zone to run from 0 to 1, so there is no jump at its edge.
  // With a dead zone of 0.2, a push of 0.6 gives 0.4 / 0.8 = 0.5. The minimum limits corners,
  // where the length can exceed 1.
  return v / length * std::min(1.f, (length - stickDeadZone_) / (1.f - stickDeadZone_));
}

// ---------------------------------------------------------------- queries

const InputSystem::Action* InputSystem::Find(std::string_view action) const {
  for (const Action& a : actions_)
    if (a.name == action) return &a;
  return nullptr;
}

// An action that is not bound reads as false and not as an error; Held and Released do the same.
bool InputSystem::Pressed(std::string_view action) const {
  const Action* a = Find(action);
  return a && a->pressed;
}

bool InputSystem::Held(std::string_view action) const {
  const Action* a = Find(action);
  return a && a->held;
}

bool InputSystem::Released(std::string_view action) const {
  const Action* a = Find(action);
  return a && a->released;
}

// Adding a joystick twice has no effect; otherwise its value would be counted twice in the
// movement.
void InputSystem::AddJoystick(VirtualJoystick& joystick) {
  if (std::find(joysticks_.begin(), joysticks_.end(), &joystick) == joysticks_.end())
    joysticks_.emplace_back(&joystick);
}

void InputSystem::RemoveJoystick(VirtualJoystick& joystick) {
  std::erase_if(joysticks_, [&](const Ref<VirtualJoystick>& j) { return !j || j == &joystick; });
}

}  // namespace engine
