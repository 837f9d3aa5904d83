#pragma once
// The platform layer (order 60): the window and its GL context when the
// engine is not headless, and SDL's event pump, run first in frame step 1 so
// that the input subsystem (order 100) handles this frame's events:
//   keys               InputSystem::KeyDown / KeyUp by SDL scancode name
//   mouse, free        pointer kMousePointer, pressed by the left button
//   mouse, captured    look motion (MouseLook) and mouse-button actions;
//                      when the pointer is captured: PointerCapture.h
//   touch              one pointer per finger
//   game controllers   buttons and axes by SDL's names, any number of pads
//   window             the Screen's size (drawable pixels) and dpi (unless
//                      the project's "screen.dpi" stands in for it); losing
//                      focus lets go of all input; closing the window asks
//                      the application to quit (Device::Quit)
//   background         SDL's will/did-enter-background (a phone's app sent
//                      away) or the window minimised: the engine is suspended
//                      (Engine::SetSuspended: game time and sound stand) and
//                      all input is let go; did-enter-foreground or the
//                      window restored brings it back
//   F11                fullscreen on and off; Escape also lets a captured
//                      pointer go
// Safe-area insets: SDL 2.26 has no query for them (SDL_GetWindowSafeArea
// came with SDL 3), so on desktop the project's "screen.safeInsets" stand in
// (engine/core/Screen.h); a phone build passes the system's through
// Screen::SetSafeInsets (docs/android.md).
// Pointer positions are in drawable pixels, like the Screen, on high-DPI
// screens too. The window starts as settings/project.json in the content
// folder says (every key optional):
//   "window": {"title": "Hushaby", "width": 1280, "height": 720,
//              "fullscreen": false, "resizable": true}
// Headless engines have neither window nor pump.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/platform/Window.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class InputSystem;

class PlatformSystem : public Subsystem {
  struct Pad {
    int instance;
    _SDL_GameController* controller;
  };

  Engine& engine_;
  // Shared with the renderer, whose GL objects must go before the context.
  std::shared_ptr<Window> window_;
  std::string windowError_;
  bool controllers_ = false;
  std::vector<Pad> pads_;
  bool focused_ = true;
  bool minimised_ = false;   // the window is minimised (desktop)
  bool background_ = false;  // the app is in the background (phone)
  bool captured_ = false;
  bool letGo_ = false;  // Escape freed a captured pointer; a click takes it back
  bool mouseDown_ = false;
  Vec2 mouse_{0.f};
  std::set<int> actionButtons_;  // mouse buttons held as actions while captured

 public:
  explicit PlatformSystem(Engine& engine);
  ~PlatformSystem() override;

  // Null when headless or when no window could be made (windowError() says why).
  const std::shared_ptr<Window>& window() const { return window_; }
  const std::string& windowError() const { return windowError_; }
  bool pointerCaptured() const { return captured_; }

  void PlatformEvents() override;

  static WindowSettings ReadWindowSettings(const Engine& engine);

 private:
  void Handle(const SDL_Event& e, InputSystem& input);
  void HandleWindow(const SDL_Event& e, InputSystem& input);
  void SetBackground(bool* which, bool value, InputSystem& input);
  void LetGo(InputSystem& input);
  void HandleMouseButton(const SDL_Event& e, InputSystem& input);
  void UpdateCapture(InputSystem& input);
  void SetCaptured(bool captured, InputSystem& input);
  void SyncScreen();
  Vec2 ToPixels(float x, float y) const;
  void OpenPad(int deviceIndex);
  void ClosePad(int instance, InputSystem& input);
};

}  // namespace engine
