/*
 * Owns the window, pumps SDL's events and turns them into calls on the input system. Each frame
 * PlatformEvents first settles whether the pointer is captured, then drains the queue through
 * Handle, then copies the window's size and dpi to the screen state. The capture flag decides
 * whether the mouse acts as a pointer or as look motion and action buttons, and a change of it
 * ends what the other mode held. Losing focus and going to the background both pass through LetGo.
 */
#include "engine/platform/PlatformSystem.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/device/DeviceServices.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/InputNames.h"
#include "engine/platform/PointerCapture.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Kept for the effect of its initialiser, which registers the factory during static
// initialisation.
const bool registered = RegisterSubsystem(
    60, [](Engine& e) -> std::unique_ptr<Subsystem> { return std::make_unique<PlatformSystem>(e); });

// The raw range is lopsided: -32768 / 32767 falls just below -1, and the clamp brings it back.
float AxisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f); }

}  // namespace

// Starts from the defaults and replaces a field only when its value passes its check, so one bad
// key does not cost the others. A missing file or a missing "window" is no error and logs nothing;
// other faults are logged, and the defaults they concern stand.
WindowSettings PlatformSystem::ReadWindowSettings(const Engine& engine) {
  WindowSettings s;
  const auto file = engine.options().content / "settings" / "project.json";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return s;
  nlohmann::json doc;
  try {
    doc = ResourceCache::ReadJson(file);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("Window settings could not be read: {}", e.what()));
    return s;
  }
  if (!doc.contains("window")) return s;
  const nlohmann::json& w = doc["window"];
  if (!w.is_object()) {
    Log::Error(fmt::format("{}: \"window\" must be an object; the default window is used", file.string()));
    return s;
  }
  for (auto& [key, v] : w.items()) {
    // (Structured bindings are captured through references: clang 14.)
    const auto fault = [&, &k = key, &value = v](const char* expected) {
      Log::Error(fmt::format("{}: window.{}: expected {}, found {}; the default is used", file.string(), k,
                             expected, value.dump()));
    };
    if (key == "title") {
      if (v.is_string()) {
        s.title = v.get<std::string>();
      } else {
        fault("a string");
      }
    } else if (key == "width" || key == "height") {
      int& field = key == "width" ? s.width : s.height;
      // Checked as long long before narrowing: 4294967297 read straight into an int would come out
      // as 1 and pass the range.
      if (v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= 16384) {
        field = v.get<int>();
      } else {
        fault("a whole number of points in 1..16384");
      }
    } else if (key == "fullscreen" || key == "resizable") {
      bool& field = key == "fullscreen" ? s.fullscreen : s.resizable;
      if (v.is_boolean()) {
        field = v.get<bool>();
      } else {
        fault("true or false");
      }
    } else {
      Log::Error(fmt::format("{}: window: unknown key '{}'", file.string(), key));
    }
  }
  return s;
}

PlatformSystem::PlatformSystem(Engine& engine) : engine_(engine) {
  if (engine.options().headless) return;
  // The first click on an unfocused window counts as a click.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Switching away from a fullscreen game leaves it where it was.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A failure leaves window_ null and its reason in windowError_ instead of ending the engine's
  // start; PlatformEvents then does nothing.
  try {
    window_ = std::make_shared<Window>(ReadWindowSettings(engine));
  } catch (const std::exception& e) {
    windowError_ = e.what();
    Log::Error(fmt::format("No window could be opened: {}", windowError_));
    return;
  }
  // Remembered so that the destructor quits only what was started, and OpenPad does nothing
  // without it.
  controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!controllers_) Log::Warning(fmt::format("Game controllers are not available: {}", SDL_GetError()));
  SyncScreen();
}

PlatformSystem::~PlatformSystem() {
  for (const Pad& p : pads_) SDL_GameControllerClose(p.controller);
  // The window is shared and may outlive this object, so a captured pointer is given back here.
  if (window_ && captured_) window_->SetPointerCaptured(false);
  if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// ---------------------------------------------------------------- frame

void PlatformSystem::PlatformEvents() {
  if (!window_) return;
  InputSystem* input = engine_.Get<InputSystem>();
  if (!input) return;
  // Settled before the pump, so that this frame's mouse events are read under the capture the UI
  // wants now.
  UpdateCapture(*input);
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e, *input);
  SyncScreen();
}

// Needs a window: both the constructor and PlatformEvents return before this without one. The size
// is kept at 1 or more, so that code dividing by it never meets zero.
void PlatformSystem::SyncScreen() {
  const PixelSize d = window_->drawableSize();
  ScreenState& screen = engine_.screen();
  screen.width = std::max(1, d.width);
  screen.height = std::max(1, d.height);
  if (!screen.dpiFromSettings) screen.dpi = window_->dpi();
}

// Scales from window points to drawable pixels. With a window of 1280 by 720 and a drawable of
// 2560 by 1440, (100, 50) becomes (200, 100). An axis of zero size keeps a scale of 1 rather than
// dividing by zero.
Vec2 PlatformSystem::ToPixels(float x, float y) const {
  const PixelSize w = window_->size();
  const PixelSize d = window_->drawableSize();
  const float sx = w.width > 0 ? static_cast<float>(d.width) / static_cast<float>(w.width) : 1.f;
  const float sy = w.height > 0 ? static_cast<float>(d.height) / static_cast<float>(w.height) : 1.f;
  return {x * sx, y * sy};
}

// ---------------------------------------------------------------- capture

void PlatformSystem::UpdateCapture(InputSystem& input) {
  const UiSystem* ui = engine_.Get<UiSystem>();
  const bool wanted = focused_ && !engine_.suspended() && ui && PointerCaptureWanted(*ui);
  // Leaving play ends an Escape's let-go: the next time play resumes, the
  // pointer is taken again at once.
  if (!wanted) letGo_ = false;
  const bool capture = wanted && !letGo_;
  // Only a change is passed on, because SetCaptured ends presses and releases buttons that are
  // still held.
  if (capture != captured_) SetCaptured(capture, input);
}

// Closes whatever the mode being left still holds, so that no press outlives it. The real button
// release that follows finds no record in mouseDown_ or actionButtons_ and is not sent a second
// time.
void PlatformSystem::SetCaptured(bool captured, InputSystem& input) {
  captured_ = captured;
  if (captured) {
    // A press on the UI in progress ends where it is.
    if (mouseDown_) input.PointerUp(kMousePointer, mouse_);
    mouseDown_ = false;
  } else {
    for (int b : actionButtons_) input.MouseButtonUp(input_names::MouseButtonName(b));
    actionButtons_.clear();
  }
  window_->SetPointerCaptured(captured);
}

// ---------------------------------------------------------------- events

void PlatformSystem::Handle(const SDL_Event& e, InputSystem& input) {
  switch (e.type) {
    case SDL_QUIT:
      if (auto* device = engine_.Get<DeviceServices>()) device->Quit();
      break;
    case SDL_WINDOWEVENT:
      HandleWindow(e, input);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      // SDL can send both events for one departure; on the second, SetBackground finds the engine
      // already suspended and returns.
      SetBackground(&background_, true, input);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetBackground(&background_, false, input);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Repeats are dropped, so a held key is reported once and a held F11 does not keep switching
      // fullscreen.
      if (e.key.repeat) break;
      const bool down = e.type == SDL_KEYDOWN;
      const SDL_Scancode code = e.key.keysym.scancode;
      if (down && code == SDL_SCANCODE_F11) window_->SetFullscreen(!window_->fullscreen());
      // letGo_ is what keeps UpdateCapture from taking the pointer again on the next frame. The
      // key itself still goes on to KeyDown below.
      if (down && code == SDL_SCANCODE_ESCAPE && captured_) {
        letGo_ = true;
        SetCaptured(false, input);
      }
      const char* name = SDL_GetScancodeName(code);
      if (!name || !*name) break;
      if (down) {
        input.KeyDown(name);
      } else {
        input.KeyUp(name);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events that SDL makes up from touches are skipped, since the finger events already
      // report the same touch.
      if (e.button.which != SDL_TOUCH_MOUSEID) HandleMouseButton(e, input);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // Captured motion is passed on as relative movement, unscaled, and mouse_ keeps its last
      // free position.
      if (captured_) {
        input.MouseLook({static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)});
      } else {
        // The position is kept current even with no button down, but moves are sent only during a
        // press.
        mouse_ = ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        if (mouseDown_) input.PointerMove(kMousePointer, mouse_);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The reverse case: touches made up from the mouse are skipped, and so is a finger whose id
      // would clash with the mouse's pointer.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || e.tfinger.fingerId == kMousePointer) break;
      const PixelSize d = window_->drawableSize();
      // Finger positions come as fractions of the window: 0.25 across a drawable 2560 pixels wide
      // is pixel 640.
      const Vec2 at{e.tfinger.x * static_cast<float>(d.width), e.tfinger.y * static_cast<float>(d.height)};
      const PointerId id = e.tfinger.fingerId;
      if (e.type == SDL_FINGERDOWN) {
        input.PointerDown(id, at);
      } else if (e.type == SDL_FINGERMOTION) {
        input.PointerMove(id, at);
      } else {
        input.PointerUp(id, at);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, while in the removal event below it is an instance id; the
      // two are not interchangeable.
      OpenPad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      ClosePad(e.cdevice.which, input);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (!name) break;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        input.GamepadButtonDown(name);
      } else {
        input.GamepadButtonUp(name);
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
      if (name) input.GamepadAxis(name, AxisValue(e.caxis.value));
      break;
    }
    default:
      break;
  }
}

void PlatformSystem::HandleWindow(const SDL_Event& e, InputSystem& input) {
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      LetGo(input);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      SyncScreen();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      SetBackground(&minimised_, true, input);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    // A minimised window may come back straight to maximised, so either event clears the flag.
    case SDL_WINDOWEVENT_MAXIMIZED:
      SetBackground(&minimised_, false, input);
      break;
    default:
      break;
  }
}

// Either way of going away suspends the engine until both have come back.
void PlatformSystem::SetBackground(bool* which, bool value, InputSystem& input) {
  *which = value;
  const bool away = minimised_ || background_;
  if (away == engine_.suspended()) return;
  if (away) LetGo(input);
  engine_.SetSuspended(away);
}

void PlatformSystem::LetGo(InputSystem& input) {
  // The records are emptied before SetCaptured runs, so it sends no button releases of its own
  // after LoseFocus. A button-up that arrives later finds no press and is ignored.
  mouseDown_ = false;
  actionButtons_.clear();
  input.LoseFocus();
  if (captured_) SetCaptured(false, input);
}

void PlatformSystem::HandleMouseButton(const SDL_Event& e, InputSystem& input) {
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  const int button = e.button.button;
  if (captured_) {
    const char* name = input_names::MouseButtonName(button);
    if (!name) return;
    // The set pairs presses with releases: a second press of a held button is not sent, nor is the
    // release of one pressed before the capture began.
    if (down && actionButtons_.insert(button).second) input.MouseButtonDown(name);
    if (!down && actionButtons_.erase(button)) input.MouseButtonUp(name);
    return;
  }
  if (button != SDL_BUTTON_LEFT) return;
  mouse_ = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
  // Reached only while the pointer is free, since the captured case has returned above.
  if (down && letGo_) {
    // Back to play: this click only takes the pointer again.
    const UiSystem* ui = engine_.Get<UiSystem>();
    if (ui && PointerCaptureWanted(*ui)) {
      // The press is recorded nowhere, so its release, arriving while captured, finds nothing in
      // actionButtons_ and is not sent either.
      letGo_ = false;
      SetCaptured(true, input);
      return;
    }
  }
  if (down) {
    mouseDown_ = true;
    input.PointerDown(kMousePointer, mouse_);
  } else if (mouseDown_) {
    mouseDown_ = false;
    input.PointerUp(kMousePointer, mouse_);
  }
}

// ---------------------------------------------------------------- pads

void PlatformSystem::OpenPad(int deviceIndex) {
  if (!controllers_) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    Log::Warning(fmt::format("A game controller could not be opened: {}", SDL_GetError()));
    return;
  }
  // The instance id stays with the pad while it is connected, whereas device indices shift as pads
  // come and go. ClosePad finds the pad by this id.
  const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instance == instance; })) {
    SDL_GameControllerClose(pad);  // SDL opened it once already and counts the opens
    return;
  }
  pads_.push_back({instance, pad});
  const char* name = SDL_GameControllerName(pad);
  Log::Info(fmt::format("Game controller connected: {}", name ? name : "unnamed"));
}

void PlatformSystem::ClosePad(int instance, InputSystem& input) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instance == instance; });
  // A pad that was never opened has nothing to close or release.
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->controller);
  pads_.erase(it);
  // What the pad held is let go; a stuck button would hold its action.
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)))
      input.GamepadButtonUp(name);
  // A removed pad sends no more motion, so nothing else from it would bring its axes back to rest.
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
    if (const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a)))
      input.GamepadAxis(name, 0.f);
}

}  // namespace engine
