/*
 * Opens an SDL window with an OpenGL context and wraps the SDL calls made on them. The constructor
 * tries each depth size with each allowed kind of context and keeps the first pair that works, or
 * throws with the reasons collected from all attempts. The other methods rely on the window_ and
 * context_ it leaves set, and the destructor releases both and then SDL's video subsystem.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {
namespace {

// One kind of context to try; `name` serves only the failure messages.
struct ContextRequest {
  GlContextKind kind;
  const char* name;
  int profile;
  int major;
  int minor;
};

constexpr ContextRequest kEs30{GlContextKind::Es30, "OpenGL ES 3.0", SDL_GL_CONTEXT_PROFILE_ES, 3, 0};
constexpr ContextRequest kCore33{GlContextKind::Core33, "OpenGL 3.3 core", SDL_GL_CONTEXT_PROFILE_CORE, 3, 3};

// In the order they are tried. A value other than "es" or "gl" counts as unset.
std::vector<ContextRequest> Requests() {
  const char* choice = std::getenv("HUSHABY_GL");
  const std::string_view c = choice ? choice : "";
  if (c == "es") return {kEs30};
  if (c == "gl") return {kCore33};
  return {kEs30, kCore33};
}

// Must run before SDL_CreateWindow, which picks the window's pixel format from these attributes.
// The reset clears what the attempt before set, such as the forward-compatible flag that only the
// core request uses.
void Ask(const ContextRequest& r, int depthBits) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, r.profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, r.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.minor);
  if (r.kind == GlContextKind::Core33)
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace

Window::Window(const WindowSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(fmt::format("no video ({})", SDL_GetError()));
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::string failures;
  // With a depth buffer the renderer can draw a full-scale scene straight
  // into the window; a display that has none for the context still gets a
  // window, and the scene goes through a target of its own.
  for (const int depthBits : {24, 0}) {
    // Depth is the outer choice, so having a depth buffer counts for more than the kind of
    // context. With both kinds allowed the order is ES with 24 bits, core with 24, ES with 0, core
    // with 0.
    for (const ContextRequest& r : Requests()) {
      Ask(r, depthBits);
      window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(1, settings.width), std::max(1, settings.height), flags);
      if (!window_) {
        failures += fmt::format("{}{}: no window ({})", failures.empty() ? "" : "; ", r.name, SDL_GetError());
        continue;
      }
      context_ = SDL_GL_CreateContext(window_);
      if (context_) {
        kind_ = r.kind;
        break;
      }
      failures += fmt::format("{}{}: no context ({})", failures.empty() ? "" : "; ", r.name, SDL_GetError());
      // The next attempt asks for other attributes, which take effect only on a new window.
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
    if (context_) break;
  }
  if (!context_) {
    // The destructor does not run when a constructor throws, so the subsystem is given back here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(failures);
  }
  // The driver may give another depth than the one asked for, so the real size is read back from
  // the context.
  if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits_) != 0) depthBits_ = 0;
  SDL_GL_SetSwapInterval(0);
}

Window::~Window() {
  // The context goes before the window it was made for.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::uint32_t Window::id() const { return SDL_GetWindowID(window_); }

PixelSize Window::size() const {
  PixelSize s;
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

PixelSize Window::drawableSize() const {
  PixelSize s;
  SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
  return s;
}

float Window::dpi() const {
  float diagonal = 0.f;
  const int display = SDL_GetWindowDisplayIndex(window_);
  // Written as !(diagonal > 0) so that a NaN falls back to 96 too.
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 || !(diagonal > 0.f)) return 96.f;
  return diagonal;
}

int Window::refreshRate() const {
  SDL_DisplayMode mode{};
  // A mode can leave its rate at 0 for unknown; then the display's current mode is asked, and 60
  // is the last resort.
  if (SDL_GetWindowDisplayMode(window_, &mode) != 0 || mode.refresh_rate <= 0) {
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 60;
  }
  return mode.refresh_rate;
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this holds for the
// desktop-sized mode SetFullscreen uses.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::SetFullscreen(bool fullscreen) {
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::SetSwapInterval(int count) {
  if (SDL_GL_SetSwapInterval(count) == 0) {
    swapInterval_ = count;
    return true;
  }
  // Many drivers take only 0 and 1; the main loop's pacing makes up the rest.
  if (count > 1 && SDL_GL_SetSwapInterval(1) == 0) {
    // Asked for 2 where the driver takes only 0 and 1, the interval becomes 1 and the result is
    // false, so the caller knows that it must pace the rest.
    swapInterval_ = 1;
    return false;
  }
  swapInterval_ = 0;
  return false;
}

bool Window::SetPointerCaptured(bool captured) {
  return SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE) == 0;
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
