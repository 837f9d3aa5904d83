#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RectLayout.h"

namespace {
namespace fs = std::filesystem;

TEST(Image, FillShowsThePartTheDirectionGrowsFrom) {
  struct Case {
    engine::FillDirection direction;
    engine::Rect shown;
  } cases[] = {
      {engine::FillDirection::None, {100, 200, 400, 100}},
      {engine::FillDirection::LeftToRight, {100, 200, 100, 100}},
      {engine::FillDirection::RightToLeft, {400, 200, 100, 100}},
      {engine::FillDirection::TopToBottom, {100, 200, 400, 25}},
      {engine::FillDirection::BottomToTop, {100, 275, 400, 25}},
  };
  engine::Engine e;
  auto& canvas = e.scenes().active().CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  auto& bar = canvas.CreateChild("Bar");
  auto& layout = bar.AddComponent<engine::RectLayout>();
  layout.anchorMin = layout.anchorMax = layout.pivot = {0.f, 0.f};
  layout.offset = {100.f, 200.f};
  layout.size = {400.f, 100.f};
  auto& image = bar.AddComponent<engine::Image>();
  image.SetFillAmount(0.25f);
  for (const Case& c : cases) {
    image.fillDirection = c.direction;
    EXPECT_EQ(image.FilledRect(), c.shown) << static_cast<int>(c.direction);
  }
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
  struct Case {
    float set, expected;
  } cases[] = {{0.3f, 0.3f}, {1.5f, 1.f}, {-0.5f, 0.f}, {std::nanf(""), 0.f}};
  engine::Engine e;
  auto& image = e.scenes().active().CreateObject("Splash").AddComponent<engine::Image>();
  engine::LogCapture log;
  for (const Case& c : cases) {
    image.SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image.fillAmount(), c.expected) << c.set;
  }
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);  // the NaN, which kept 0
}

// Pictures and fonts are packaged resources: loaded by path, shared, refused
// with an error line when the file is broken.
class UiResources : public testing::Test {
 protected:
  // CTest runs tests side by side: a folder of its own for each.
  fs::path root = fs::path(testing::TempDir()) /
                  ("hushaby_ui_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                   std::to_string(::getpid()));

  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(root / "ui");
    const unsigned char pixels[2 * 1 * 4] = {255, 0, 0, 255, 0, 0, 255, 128};
    ASSERT_TRUE(stbi_write_png((root / "ui/on.png").string().c_str(), 2, 1, 4, pixels, 8));
    std::ofstream(root / "ui/broken.png") << "not a png at all";
    const fs::path dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(fs::exists(dejavu));
    fs::copy_file(dejavu, root / "ui/sans.ttf");
    // The start of a real font: its table directory points past the end.
    std::ifstream in(dejavu, std::ios::binary);
    std::string head(600, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(root / "ui/cut.ttf", std::ios::binary) << head;
  }
  void TearDown() override { fs::remove_all(root); }
};

TEST_F(UiResources, PicturesLoadAsRgbaAndBrokenOnesAreRefused) {
  engine::Engine e;
  e.resources().AddRoot(root);
  auto on = e.resources().Load<engine::Picture>("ui/on");
  ASSERT_NE(on, nullptr);
  EXPECT_EQ(on->width(), 2);
  EXPECT_EQ(on->height(), 1);
  EXPECT_FALSE(on->decoded()) << "the size is read at load, the pixels only when asked for";
  EXPECT_EQ(on->pixels(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
  EXPECT_TRUE(on->decoded());
  EXPECT_EQ(e.resources().Load<engine::Picture>("ui/on"), on);

  engine::LogCapture log;
  EXPECT_EQ(e.resources().Load<engine::Picture>("ui/broken"), nullptr);
  ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find("broken"), std::string::npos);
}

// A file whose header is sound but whose pixels are torn off loads (only the
// header is read then); asked for its pixels it logs one line and is drawn
// transparent, the size it said.
TEST_F(UiResources, APictureBrokenPastItsHeaderIsDrawnTransparent) {
  std::string png;
  {
    std::ifstream in(root / "ui/on.png", std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  png.resize(40);  // the signature and the header chunk, no image data
  std::ofstream(root / "ui/torn.png", std::ios::binary) << png;
  engine::Engine e;
  e.resources().AddRoot(root);
  auto torn = e.resources().Load<engine::Picture>("ui/torn");
  ASSERT_NE(torn, nullptr);
  EXPECT_EQ(torn->width(), 2);
  engine::LogCapture log;
  EXPECT_EQ(torn->pixels(), std::vector<std::uint8_t>(2 * 1 * 4, 0));
  EXPECT_EQ(torn->pixels().size(), 8u);
  ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u) << "one line, on the first ask only";
  EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find("ui/torn"), std::string::npos);
}

TEST_F(UiResources, ScenesNameThePictureAnImageShows) {
  engine::Engine e(uitest::FixtureOptions());
  e.resources().AddRoot(root);
  ASSERT_EQ(e.scenes().LoadNow("Pictures"), "");
  auto* image = uitest::Find(e, "Canvas/SoundOn").GetComponent<engine::Image>();
  EXPECT_EQ(image->picture, e.resources().Load<engine::Picture>("ui/on"));
}

TEST_F(UiResources, FontsLoadAndCutOnesAreRefused) {
  engine::Engine e;
  e.resources().AddRoot(root);
  auto sans = e.resources().Load<engine::Font>("ui/sans");
  ASSERT_NE(sans, nullptr);
  EXPECT_EQ(sans->bytes().size(), fs::file_size(root / "ui/sans.ttf"));
  engine::LogCapture log;
  EXPECT_EQ(e.resources().Load<engine::Font>("ui/cut"), nullptr);
  EXPECT_EQ(e.resources().Load<engine::Font>("ui/broken"), nullptr);  // a .png: not a font
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 2u);
}

// A loaded font keeps no bytes until a renderer asks; a file changed since
// is refused then, by the same check as at load, naming the file.
TEST_F(UiResources, AFontIsReadAgainWhenFirstAskedFor) {
  fs::copy_file(root / "ui/sans.ttf", root / "ui/swapped.ttf");
  engine::Engine e;
  e.resources().AddRoot(root);
  auto sans = e.resources().Load<engine::Font>("ui/sans");
  auto swapped = e.resources().Load<engine::Font>("ui/swapped");
  ASSERT_NE(sans, nullptr);
  ASSERT_NE(swapped, nullptr);
  std::ifstream in(root / "ui/sans.ttf", std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(sans->bytes(), file);
  fs::copy_file(root / "ui/cut.ttf", root / "ui/swapped.ttf", fs::copy_options::overwrite_existing);
  for (int ask = 0; ask < 2; ++ask) {
    try {
      swapped->bytes();
      ADD_FAILURE() << "a cut file is no font";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("ui/swapped.ttf"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
