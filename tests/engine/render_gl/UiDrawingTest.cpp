// The UI over the scene: fills, labels, group opacity and button looks, read
// back as pixels.
#include "GlTestSupport.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using engine::FillDirection;
using engine::Rect;
using engine::TextAlignment;
using gltest::LitShare;

class UiDrawing : public gltest::GlTest {};

// The bar is 200 x 80 at (60, 50); half of it shows, from the fill's edge.
TEST_F(UiDrawing, AnImageHalfFilledCoversHalfItsRect) {
  struct Case {
    FillDirection direction;
    Rect shown, hidden;
  } cases[] = {
      {FillDirection::LeftToRight, {60, 50, 100, 80}, {160, 50, 100, 80}},
      {FillDirection::RightToLeft, {160, 50, 100, 80}, {60, 50, 100, 80}},
      {FillDirection::TopToBottom, {60, 50, 200, 40}, {60, 90, 200, 40}},
      {FillDirection::BottomToTop, {60, 90, 200, 40}, {60, 50, 200, 40}},
      {FillDirection::Radial, {160, 50, 100, 80}, {60, 50, 100, 80}},  // clockwise from the top: the right half
      {FillDirection::None, {60, 50, 200, 80}, {0, 0, 0, 0}},
  };
  Load("Fill");
  auto* bar = Find("Canvas/Bar").GetComponent<engine::Image>();
  bar->SetFillAmount(0.5f);
  for (const Case& c : cases) {
    bar->fillDirection = c.direction;
    const engine::Screenshot shot = Shot();
    const int d = static_cast<int>(c.direction);
    // One pixel in from each edge, where antialiasing could blur.
    const Rect in{c.shown.x + 1, c.shown.y + 1, c.shown.width - 2, c.shown.height - 2};
    EXPECT_GT(LitShare(shot, in), 0.99f) << "direction " << d;
    if (c.hidden.width > 0) {
      const Rect out{c.hidden.x + 1, c.hidden.y + 1, c.hidden.width - 2, c.hidden.height - 2};
      EXPECT_LT(LitShare(shot, out), 0.01f) << "direction " << d;
    }
    EXPECT_LT(LitShare(shot, {0, 0, 320, 45}), 0.001f) << "nothing above the bar, direction " << d;
  }
  bar->fillDirection = FillDirection::LeftToRight;
  bar->SetFillAmount(0.f);
  EXPECT_LT(LitShare(Shot(), {60, 50, 200, 80}), 0.001f) << "an empty bar";
}

// The label's rect is 280 x 140 at (20, 20). Its text shows where its
// alignment puts it, and nowhere outside the rect.
TEST_F(UiDrawing, TextPixelsAppearWhereTheLabelPutsThem) {
  struct Case {
    TextAlignment alignment;
    Rect where;
  } cases[] = {
      {TextAlignment::TopLeft, {20, 20, 100, 35}},
      {TextAlignment::Centre, {110, 70, 100, 40}},
      {TextAlignment::BottomRight, {200, 125, 100, 35}},
  };
  Load("Label");
  auto* label = Find("Canvas/Label").GetComponent<engine::Text>();
  for (const Case& c : cases) {
    label->alignment = c.alignment;
    const engine::Screenshot shot = Shot();
    const int a = static_cast<int>(c.alignment);
    EXPECT_GT(LitShare(shot, c.where, 0.3f), 0.05f) << "alignment " << a;
    EXPECT_LT(LitShare(shot, {0, 0, 320, 18}, 0.3f), 0.001f) << "above the label, alignment " << a;
    EXPECT_LT(LitShare(shot, {0, 162, 320, 18}, 0.3f), 0.001f) << "below the label, alignment " << a;
    // The word is about 60 pixels wide at 24: the other corners stay dark.
    for (const Case& other : cases) {
      if (other.alignment == c.alignment) continue;
      EXPECT_LT(LitShare(shot, other.where, 0.3f), 0.01f) << "alignment " << a << " vs "
                                                          << static_cast<int>(other.alignment);
    }
  }
  EXPECT_GT(gl->stats().glyphsDrawn, 4);
}

TEST_F(UiDrawing, LongTextWrapsInsideTheRect) {
  Load("Label");
  auto* label = Find("Canvas/Label").GetComponent<engine::Text>();
  label->text = "Settle the baby on the changing desk before the ghost comes back";
  const engine::Screenshot shot = Shot();
  // Three lines or more: text in the rect's lower half, none beyond its right edge.
  EXPECT_GT(LitShare(shot, {20, 90, 280, 60}, 0.3f), 0.03f);
  EXPECT_LT(LitShare(shot, {301, 0, 19, 180}, 0.3f), 0.001f);

  label->text = "one\ntwo";
  const engine::Screenshot lines = Shot();
  EXPECT_GT(LitShare(lines, {20, 20, 80, 28}, 0.3f), 0.05f);
  EXPECT_GT(LitShare(lines, {20, 48, 80, 28}, 0.3f), 0.05f) << "the second line";
}

// A label names its font; the mono font's "iiii" is wider than the default's.
TEST_F(UiDrawing, ALabelDrawsInTheFontItNames) {
  Load("Label");
  auto* label = Find("Canvas/Label").GetComponent<engine::Text>();
  label->text = "iiiiiiii";
  auto widthOf = [&](const engine::Screenshot& shot) {
    int right = 0;
    for (int x = 0; x < shot.width; ++x)
      for (int y = 20; y < 60; ++y)
        if (shot.At(x, y).r > 80) right = x;
    return right - 20;
  };
  const int proportional = widthOf(Shot());
  label->font = engine->resources().Load<engine::Font>("fonts/Mono");
  ASSERT_NE(label->font, nullptr);
  const int mono = widthOf(Shot());
  EXPECT_GT(proportional, 20);
  EXPECT_GT(mono, proportional * 3 / 2);
}

// A font file that changed after its load cannot be drawn with: its labels
// are left out, and that is said once, not every frame.
TEST_F(UiDrawing, AFontChangedAfterItsLoadIsRefusedOnce) {
  Load("Label");
  const auto file = std::filesystem::path(testing::TempDir()) / "Changed.ttf";
  std::filesystem::copy_file(std::filesystem::path(HUSHABY_TEST_DIR) / "render_gl/fixtures/resources/fonts/Mono.ttf",
                             file, std::filesystem::copy_options::overwrite_existing);
  auto font = engine::Font::FromFile(file);
  ASSERT_NE(font, nullptr);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a font any more";
  std::vector<std::string> errors;
  const int sink = engine::Log::AddSink([&](const engine::LogLine& line) {
    if (line.level == engine::LogLevel::Error && line.text.find(file.string()) != std::string::npos)
      errors.push_back(line.text);
  });
  Find("Canvas/Label").GetComponent<engine::Text>()->font = font;
  Shot(5);
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(errors.size(), 1u);
  std::filesystem::remove(file);
}

// White squares: a plain button, one not interactable (greyed, half
// transparent), one under a group at half opacity, one under a group
// without input (greyed too); and the plain one darker while held.
TEST_F(UiDrawing, GroupOpacityAndButtonLooks) {
  Load("Looks");
  auto level = [](const engine::Screenshot& shot, float x) {
    return gltest::Brightness(shot, {x + 20, 80, 20, 20});
  };
  engine::Screenshot shot = Shot();
  EXPECT_NEAR(level(shot, 10), 1.f, 0.01f) << "plain";
  EXPECT_NEAR(level(shot, 90), 0.6f * 0.5f, 0.02f) << "not interactable";
  EXPECT_NEAR(level(shot, 170), 0.5f, 0.02f) << "half opacity";
  EXPECT_NEAR(level(shot, 250), 0.6f * 0.5f, 0.02f) << "no input";

  auto& input = engine::Input();
  input.PointerDown(3, {40, 90});
  shot = Shot();
  EXPECT_NEAR(level(shot, 10), 0.7f, 0.02f) << "held";
  input.PointerUp(3, {40, 90});
  shot = Shot();
  EXPECT_NEAR(level(shot, 10), 1.f, 0.01f) << "let go";
}

// The frame of the focused button: four pixels wide just outside its rect,
// shown from the first navigation action, moved by the next, gone with a
// pointer press.
TEST_F(UiDrawing, TheFocusFrameShowsAroundTheFocusedButton) {
  Load("Focus");
  auto framed = [](const engine::Screenshot& shot, float x) {
    // The strips above and below the square at (x, 60).
    return std::min(LitShare(shot, {x - 4, 56, 68, 4}), LitShare(shot, {x - 4, 120, 68, 4}));
  };
  engine::Screenshot shot = Shot();
  EXPECT_LT(framed(shot, 40), 0.01f) << "no focus before a key";
  auto& ui = *engine->Get<engine::UiSystem>();
  ui.ActionDown(engine::UiSystem::kFocusRight);
  shot = Shot();
  EXPECT_GT(framed(shot, 40), 0.95f) << "the first button";
  EXPECT_LT(framed(shot, 160), 0.01f);
  EXPECT_GT(LitShare(shot, {100, 70, 4, 40}), 0.95f) << "its right edge";
  EXPECT_LT(LitShare(shot, {108, 70, 44, 40}), 0.01f) << "nothing between the squares";
  ui.ActionDown(engine::UiSystem::kFocusRight);
  shot = Shot();
  EXPECT_LT(framed(shot, 40), 0.01f);
  EXPECT_GT(framed(shot, 160), 0.95f) << "the second button";
  engine::Input().PointerDown(1, {10, 10});
  engine::Input().PointerUp(1, {10, 10});
  EXPECT_LT(framed(Shot(2), 160), 0.01f) << "a pointer press hides it";
}

}  // namespace
