/*
 * Draws the UI as batches of textured, coloured triangles in screen pixels. Draw walks the
 * elements in order; the drawing methods call Use to name a texture, then append vertices with
 * Quad or Triangle, and Flush sends the batch when the texture or mode changes and once more at
 * the end. Labels take glyphs from atlases kept per font and pixel size, which AtlasFor builds on
 * demand and SweepAtlases drops when idle.
 */
#include "engine/render/gl/GlUiPass.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine::gl {
namespace {

constexpr const char* kDefaultFontResource = "fonts/DejaVuSans";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Atlases bake at most this em size; larger labels are drawn enlarged.
constexpr int kLargestAtlas = 128;
constexpr int kSmallestAtlas = 6;
// An atlas not used for this many frames is freed.
constexpr long kAtlasIdleFrames = 600;

constexpr float kPi = std::numbers::pi_v<float>;

// How a button's graphics look while held and while they take no presses.
constexpr Color kHeldTint{0.7f, 0.7f, 0.7f, 1.f};
constexpr Color kDisabledTint{0.6f, 0.6f, 0.6f, 0.5f};
// The frame around the button with the keyboard and gamepad focus: canvas
// units wide (at least two pixels), just outside the button's rect.
constexpr Color kFocusColour{1.f, 0.85f, 0.35f, 1.f};
constexpr float kFocusWidth = 4.f;

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Interactability is tested before the held state, so a button that is held but not interactable
// gets the disabled tint. The result tints the images and texts on the button's own object.
Color LookOf(const SceneObject& object) {
  const Button* button = object.GetComponent<Button>();
  if (!button || !button->enabled()) return {};
  if (!button->IsInteractable()) return kDisabledTint;
  if (button->held()) return kHeldTint;
  return {};
}

// Where a ray from the rect's centre at `angle` (clockwise from straight up)
// leaves the rect.
Vec2 Rim(const Rect& r, float angle) {
  const Vec2 c = r.centre();
  // A unit vector, with y running down. t becomes the distance to the first edge the ray meets: in
  // a 200 x 100 rect, an angle of pi / 2 gives d = (1, 0) and t = 100, the middle of the right
  // edge. The 1e-6 tests skip edges the ray runs parallel to, where the division would blow up.
  const Vec2 d{std::sin(angle), -std::cos(angle)};
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  float t = std::numeric_limits<float>::max();
  if (std::abs(d.x) > 1e-6f) t = std::min(t, hw / std::abs(d.x));
  if (std::abs(d.y) > 1e-6f) t = std::min(t, hh / std::abs(d.y));
  return c + d * t;
}

}  // namespace

GlUiPass::GlUiPass(GlContextKind kind, GlTextures& textures) : textures_(textures) {
  program_ = std::make_unique<GlProgram>(kind, "ui", kUiVertex, kUiFragment);
  screenAt_ = program_->Uniform("uScreen");
  textureAt_ = program_->Uniform("uTexture");
  alphaOnlyAt_ = program_->Uniform("uAlphaOnly");
  glGenVertexArrays(1, &array_);
  glBindVertexArray(array_);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // Eight floats, 32 bytes: position at 0, uv at 8, colour at 16. The offsets follow the order of
  // Vertex's fields, so the two change together. The vertex array records buffer_ as the source,
  // so Flush can refill it without setting the attributes again.
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
}

GlUiPass::~GlUiPass() {
  for (auto& [key, a] : atlases_) glDeleteTextures(1, &a.texture);
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &array_);
}

void GlUiPass::Draw(const UiSystem& ui, PixelSize screen, FrameStats& stats) {
  ++frame_;
  stats_ = &stats;
  glViewport(0, 0, screen.width, screen.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that translucent graphics do not thin the target's alpha: 0.5
  // over an opaque pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 =
  // 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_->Use();
  glUniform2f(screenAt_, static_cast<float>(std::max(1, screen.width)), static_cast<float>(std::max(1, screen.height)));
  glUniform1i(textureAt_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(array_);
  texture_ = textures_.white();
  alphaOnly_ = false;

  for (const UiElement& e : ui.elements()) {
    const SceneObject* object = e.object.get();
    if (!object || e.opacity <= 0.f) continue;
    const Color look = LookOf(*object);
    for (const Component* c : object->components()) {
      if (c->destroyed() || !c->enabled()) continue;
      if (const auto* image = dynamic_cast<const Image*>(c)) {
        DrawImage(*image, e, look);
      } else if (const auto* text = dynamic_cast<const Text*>(c)) {
        DrawText(*text, e, look);
      }
    }
  }
  if (const Button* focused = ui.focused()) DrawFocus(ui, *focused);
  Flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  // glClear obeys the depth mask, so leaving it off would make a later depth clear do nothing.
  // Depth test and culling stay off for the next pass to set.
  glDepthMask(GL_TRUE);
  SweepAtlases();
}

// Follows what DrawImage would paint and answers false in doubt: a picture may have transparent
// texels, a partial fill leaves pixels bare, and the disabled tint turns an alpha of 1 into 0.5.
// One passing rect is enough wherever it stands in the order, since later elements only blend over
// it.
bool GlUiPass::CoversScreen(const UiSystem& ui, PixelSize screen) {
  for (const UiElement& e : ui.elements()) {
    const SceneObject* object = e.object.get();
    if (!object || e.opacity < 1.f) continue;
    const Rect& r = e.screenRect;
    if (r.x > 0.f || r.y > 0.f || r.x + r.width < static_cast<float>(screen.width) ||
        r.y + r.height < static_cast<float>(screen.height))
      continue;
    const Color look = LookOf(*object);
    for (const Component* c : object->components()) {
      const auto* image = dynamic_cast<const Image*>(c);
      if (!image || c->destroyed() || !c->enabled() || image->picture) continue;
      if (image->fillDirection != FillDirection::None && image->fillAmount() < 1.f) continue;
      if (Times(image->color, look).a >= 1.f) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- batches

void GlUiPass::Use(GLuint texture, bool alphaOnly) {
  // Must be called before vertices are appended, or they join the batch of the previous texture.
  // Neighbours that share texture and mode share one draw call, without changing the back to front
  // order.
  if (texture == texture_ && alphaOnly == alphaOnly_) return;
  Flush();
  texture_ = texture;
  alphaOnly_ = alphaOnly;
}

// Binds here rather than in Use: making a texture for the next batch
// changes the binding while this one waits.
void GlUiPass::Flush() {
  if (vertices_.empty()) return;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glUniform1i(alphaOnlyAt_, alphaOnly_ ? 1 : 0);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++stats_->drawCalls;
  vertices_.clear();
}

void GlUiPass::Quad(const Rect& r, const Rect& uv, const Vec4& c) {
  const Vertex tl{r.x, r.y, uv.x, uv.y, c.r, c.g, c.b, c.a};
  const Vertex tr{r.x + r.width, r.y, uv.x + uv.width, uv.y, c.r, c.g, c.b, c.a};
  const Vertex br{r.x + r.width, r.y + r.height, uv.x + uv.width, uv.y + uv.height, c.r, c.g, c.b, c.a};
  const Vertex bl{r.x, r.y + r.height, uv.x, uv.y + uv.height, c.r, c.g, c.b, c.a};
  vertices_.insert(vertices_.end(), {tl, tr, br, tl, br, bl});
}

void GlUiPass::Triangle(Vec2 a, Vec2 b, Vec2 c, const Rect& frame, const Vec4& colour) {
  // The uv is the point's relative position in `frame`, so the picture stays in place and a
  // triangle only uncovers part of it. A frame of no width or height gives 0 instead of a division
  // by zero.
  auto vertex = [&](Vec2 p) {
    const float u = frame.width != 0.f ? (p.x - frame.x) / frame.width : 0.f;
    const float v = frame.height != 0.f ? (p.y - frame.y) / frame.height : 0.f;
    return Vertex{p.x, p.y, u, v, colour.r, colour.g, colour.b, colour.a};
  };
  vertices_.insert(vertices_.end(), {vertex(a), vertex(b), vertex(c)});
}

// ---------------------------------------------------------------- images

void GlUiPass::DrawImage(const Image& image, const UiElement& element, const Color& tint) {
  const Color c = Times(image.color, tint);
  const Vec4 colour(c.r, c.g, c.b, Clamp01(c.a) * element.opacity);
  const Rect& r = element.screenRect;
  if (colour.a <= 0.f || r.width <= 0.f || r.height <= 0.f) return;
  Use(textures_.ForUi(image.picture), false);
  const float fill = image.fillDirection == FillDirection::None ? 1.f : image.fillAmount();
  if (fill <= 0.f) return;
  ++stats_->widgetsDrawn;

  if (image.fillDirection == FillDirection::Radial && fill < 1.f) {
    // A sweep clockwise from the top: a fan from the centre, one triangle
    // per stretch of the rim between corners.
    const float end = fill * 2.f * kPi;
    // The angle from straight up to the top right corner; the other three follow by symmetry. In a
    // square it is pi / 4, so a fill of 0.5 (end = pi) yields the angles 0, pi / 4, 3 pi / 4 and
    // pi: three triangles over the right half. Start, four corners and end make at most the six
    // slots.
    const float corner = std::atan2(r.width, r.height);
    float angles[6];
    int n = 0;
    angles[n++] = 0.f;
    for (float a : {corner, kPi - corner, kPi + corner, 2.f * kPi - corner})
      if (a < end) angles[n++] = a;
    angles[n++] = end;
    for (int i = 0; i + 1 < n; ++i) Triangle(r.centre(), Rim(r, angles[i]), Rim(r, angles[i + 1]), r, colour);
    return;
  }
  // A straight fill shows its part of the picture where it lies, uncropped.
  const Rect f = image.fillDirection == FillDirection::None ? r : image.FilledRect();
  // The filled part as fractions of the whole rect: with r at x 100 and 200 wide, an f at x 100
  // and 50 wide takes u from 0 to 0.25.
  const Rect uv{(f.x - r.x) / r.width, (f.y - r.y) / r.height, f.width / r.width, f.height / r.height};
  Quad(f, uv, colour);
}

// Over everything else: the focused button is on the top screen.
void GlUiPass::DrawFocus(const UiSystem& ui, const Button& focused) {
  for (const UiElement& e : ui.elements()) {
    if (e.object.get() != &focused.object() || e.opacity <= 0.f) continue;
    const Rect& r = e.screenRect;
    // At 2 pixels per unit the frame is 8 pixels wide; at 0.25 it would be 1, so the minimum of 2
    // applies.
    const float w = std::max(2.f, kFocusWidth * std::abs(e.pixelsPerUnit.y));
    const Vec4 colour(kFocusColour.r, kFocusColour.g, kFocusColour.b, kFocusColour.a * e.opacity);
    const Rect uv{0.f, 0.f, 1.f, 1.f};
    Use(textures_.white(), false);
    // The top and bottom bars include the corners and the side bars do not, so no bars overlap and
    // a half transparent frame has even corners.
    Quad({r.x - w, r.y - w, r.width + 2.f * w, w}, uv, colour);
    Quad({r.x - w, r.y + r.height, r.width + 2.f * w, w}, uv, colour);
    Quad({r.x - w, r.y, w, r.height}, uv, colour);
    Quad({r.x + r.width, r.y, w, r.height}, uv, colour);
    ++stats_->widgetsDrawn;
    return;
  }
}

// ---------------------------------------------------------------- text

void GlUiPass::DrawText(const Text& text, const UiElement& element, const Color& tint) {
  if (text.text.empty()) return;
  const Color c = Times(text.color, tint);
  const Vec4 colour(c.r, c.g, c.b, Clamp01(c.a) * element.opacity);
  if (colour.a <= 0.f) return;
  const float pixels = text.fontSize * std::abs(element.pixelsPerUnit.y);
  if (!(pixels >= 1.f)) return;
  std::shared_ptr<const Font> font = text.font;
  if (!font) font = DefaultFont();
  if (!font) return;
  // The atlas has a whole pixel size and `scale` makes up the rest: 13.4 pixels use size 13
  // enlarged by about 1.03, 200 use 128 at 1.5625, and 3 use 6 at 0.5.
  const int size = std::clamp(static_cast<int>(std::lround(pixels)), kSmallestAtlas, kLargestAtlas);
  Atlas* atlas = AtlasFor(font, size, text.text);
  if (!atlas) return;
  const float scale = pixels / static_cast<float>(size);
  Use(atlas->texture, true);
  ++stats_->widgetsDrawn;
  for (const PlacedGlyph& p : LayOutText(*atlas->glyphs, scale, text.text, element.screenRect, text.alignment)) {
    const GlyphAtlas::Glyph& g = *p.glyph;
    // The baseline goes on a whole pixel row, as linear filtering would smear glyphs lying between
    // two rows.
    const Vec2 pen{p.pen.x, std::round(p.pen.y)};
    const Rect quad{pen.x + g.x0 * scale, pen.y + g.y0 * scale, (g.x1 - g.x0) * scale, (g.y1 - g.y0) * scale};
    Quad(quad, {g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0}, colour);
    ++stats_->glyphsDrawn;
  }
}

// A size's first atlas holds the characters of the text that asked for it;
// the first text that needs more replaces it with the whole set's.
GlUiPass::Atlas* GlUiPass::AtlasFor(const std::shared_ptr<const Font>& font, int pixelSize, std::string_view text) {
  const auto key = std::make_pair(font.get(), pixelSize);
  auto it = atlases_.find(key);
  bool whole = false;
  if (it != atlases_.end() && !it->second.glyphs->whole() && it->second.font.lock() == font) {
    // After "Score 10" built the atlas, "Score 12" finds no '2' in it, so `whole` is set and the
    // empty string passed below asks GlyphAtlas for the full set.
    const std::u32string chars = DecodeUtf8(text);
    whole = !std::all_of(chars.begin(), chars.end(), [&](char32_t c) { return it->second.glyphs->Has(c); });
  }
  if (it != atlases_.end() && (whole || it->second.font.lock() != font)) {
    glDeleteTextures(1, &it->second.texture);
    atlases_.erase(it);
    it = atlases_.end();
  }
  if (it == atlases_.end()) {
    auto refused = refused_.find(key);
    // The weak pointer ties the refusal to this very font, since a later font could be given the
    // same address.
    if (refused != refused_.end() && refused->second.lock() == font) return nullptr;
    Atlas a;
    try {
      a.glyphs = std::make_unique<GlyphAtlas>(font, pixelSize, whole ? std::u32string() : DecodeUtf8(text));
    } catch (const std::exception& e) {
      Log::Error(fmt::format("Font '{}' at {} pixels: {}", font->path(), pixelSize, e.what()));
      refused_[key] = font;
      return nullptr;
    }
    a.font = font;
    a.texture = MakeTexture(a.glyphs->width(), a.glyphs->height(), GL_R8, GL_RED, a.glyphs->pixels().data(), false,
                            false);
    it = atlases_.emplace(key, std::move(a)).first;
  }
  it->second.lastUsed = frame_;
  return &it->second;
}

void GlUiPass::SweepAtlases() {
  // Runs after Draw's last Flush, when no batch is waiting for a texture. An atlas last used in
  // frame 100 survives frame 700 and is freed in frame 701.
  for (auto it = atlases_.begin(); it != atlases_.end();) {
    if (it->second.font.expired() || frame_ - it->second.lastUsed > kAtlasIdleFrames) {
      glDeleteTextures(1, &it->second.texture);
      it = atlases_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(refused_, [](const auto& r) { return r.second.expired(); });
}

const std::shared_ptr<const Font>& GlUiPass::DefaultFont() {
  if (defaultFontTried_) return defaultFont_;
  // Set before trying, so a failure is logged once and later labels get the null font at once.
  defaultFontTried_ = true;
  if (auto font = Engine::Current().resources().Load<Font>(kDefaultFontResource)) {
    defaultFont_ = std::move(font);
    return defaultFont_;
  }
  std::ifstream in(kSystemFont, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  try {
    // The iterators read past the stream without changing its state, so !in means that the file
    // did not open.
    if (!in && bytes.empty()) throw std::runtime_error("cannot be read");
    auto font = std::make_shared<Font>(std::move(bytes));
    font->SetPath(kSystemFont);
    defaultFont_ = std::move(font);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("No default font: neither a '{}' resource nor {} ({}); labels without a font are not drawn",
                           kDefaultFontResource, kSystemFont, e.what()));
  }
  return defaultFont_;
}

}  // namespace engine::gl
