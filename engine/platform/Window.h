#pragma once
// The game's window and its OpenGL context, over SDL2. The renderer is
// written for one kind of context, with two ways to get it: OpenGL ES 3.0
// (what phones have) or desktop OpenGL 3.3 core. HUSHABY_GL picks one ("es"
// or "gl"); unset, ES 3.0 is tried first and GL 3.3 core after it.
//
// Sizes: the window's in screen points, the drawable's in pixels; they
// differ on high-DPI screens, where the drawable is the larger.
#include <cstdint>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowSettings {
  std::string title = "Hushaby";
  int width = 1280;  // points
  int height = 720;
  bool fullscreen = false;  // the desktop's size, without a mode change
  bool resizable = true;
};

enum class GlContextKind { Es30, Core33 };

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

class Window {
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  GlContextKind kind_ = GlContextKind::Es30;
  int swapInterval_ = 0;
  int depthBits_ = 0;  // of the window's own depth buffer; 0: it has none

 public:
  // Throws std::runtime_error saying why no window or context could be made.
  explicit Window(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  GlContextKind contextKind() const { return kind_; }
  int depthBits() const { return depthBits_; }
  std::uint32_t id() const;
  PixelSize size() const;
  PixelSize drawableSize() const;
  // Dots per inch of the display the window is on; 96 when it is not known.
  float dpi() const;
  // Hz; 60 when the display does not say.
  int refreshRate() const;

  bool fullscreen() const;
  void SetFullscreen(bool fullscreen);

  // Presents on every `count`-th vertical blank (0: at once). Returns
  // whether the driver took it; some take only 0 and 1.
  bool SetSwapInterval(int count);
  int swapInterval() const { return swapInterval_; }
  // Relative mouse mode: the pointer is hidden, held in the window and
  // reports motion only. False when the driver cannot.
  bool SetPointerCaptured(bool captured);

  void MakeCurrent();
  void Swap();
};

}  // namespace engine
