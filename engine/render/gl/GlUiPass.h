#pragma once
// The UI over the scene, in the UI system's draw order (back to front):
// images (their picture, or a plain rect of their colour; straight and
// radial fills), text labels from font atlases, and the looks of buttons: a
// held button's graphics are darker, and those of a button that takes no
// presses (not interactable, or under a group without input) greyed and
// half transparent; the button with the keyboard and gamepad focus is framed.
// Group opacity multiplies every alpha below the group.
// A label without a font uses the default font: the "fonts/DejaVuSans"
// resource, else DejaVu Sans from the system's fonts (fonts-dejavu-core).
#include <map>
#include <string_view>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/platform/Window.h"
#include "engine/render/gl/GlFrameStats.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlTextures.h"
#include "engine/render/gl/GlyphAtlas.h"
#include "engine/ui/Layout.h"

namespace engine {
class Button;
class Font;
class Image;
class Text;
class UiSystem;
struct UiElement;
}  // namespace engine

namespace engine::gl {

class GlUiPass {
 public:
  GlUiPass(GlContextKind kind, GlTextures& textures);
  ~GlUiPass();
  GlUiPass(const GlUiPass&) = delete;
  GlUiPass& operator=(const GlUiPass&) = delete;

  // Onto the bound framebuffer, `screen` pixels large.
  void Draw(const UiSystem& ui, PixelSize screen, FrameStats& stats);
  // Whether Draw will paint every pixel opaquely whatever lies beneath: an
  // element shows a plain, wholly opaque rect over the whole screen (a
  // backdrop), so the scene under the UI need not be drawn at all.
  static bool CoversScreen(const UiSystem& ui, PixelSize screen);

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  struct Atlas {
    std::weak_ptr<const Font> font;
    std::unique_ptr<GlyphAtlas> glyphs;
    GLuint texture = 0;
    long lastUsed = 0;
  };

  GlTextures& textures_;
  std::unique_ptr<GlProgram> program_;
  GLint screenAt_ = -1;
  GLint textureAt_ = -1;
  GLint alphaOnlyAt_ = -1;
  GLuint array_ = 0;
  GLuint buffer_ = 0;
  std::vector<Vertex> vertices_;
  GLuint texture_ = 0;
  bool alphaOnly_ = false;
  std::map<std::pair<const Font*, int>, Atlas> atlases_;
  // The fonts and sizes no atlas could be made of: said once, not tried again.
  std::map<std::pair<const Font*, int>, std::weak_ptr<const Font>> refused_;
  std::shared_ptr<const Font> defaultFont_;
  bool defaultFontTried_ = false;
  long frame_ = 0;
  FrameStats* stats_ = nullptr;

  void DrawImage(const Image& image, const UiElement& element, const Color& tint);
  void DrawText(const Text& text, const UiElement& element, const Color& tint);
  void DrawFocus(const UiSystem& ui, const Button& focused);
  void Use(GLuint texture, bool alphaOnly);
  void Quad(const Rect& r, const Rect& uv, const Vec4& colour);
  void Triangle(Vec2 a, Vec2 b, Vec2 c, const Rect& frame, const Vec4& colour);
  void Flush();
  Atlas* AtlasFor(const std::shared_ptr<const Font>& font, int pixelSize, std::string_view text);
  const std::shared_ptr<const Font>& DefaultFont();
  void SweepAtlases();
};

}  // namespace engine::gl
