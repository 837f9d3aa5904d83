#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace {
using Notes = std::vector<std::string>;

// An overlay canvas kept across scene loads (as the ad overlays are) over the
// menu scene's canvas: the sort order decides; on a tie the active scene is on top.
TEST(DrawOrder, SortOrderDecidesAcrossCanvasesOfLoadedScenes) {
  struct Case {
    int overlaySort;
    const char* expected;
  } cases[] = {{10, "Ad click"}, {-5, "Menu click"}, {0, "Menu click"}};
  engine::Engine e(uitest::FixtureOptions());
  ASSERT_EQ(e.scenes().LoadNow("Overlay"), "");
  engine::DontDestroyOnLoad(*e.scenes().active().Find("OverlayCanvas"));
  ASSERT_EQ(e.scenes().LoadNow("Menu"), "");
  auto& overlay = *e.scenes().persistent().Find("OverlayCanvas");
  auto* ad = overlay.Find("Ad")->GetComponent<engine::Image>();
  auto* menu = uitest::Find(e, "MenuCanvas/Menu").GetComponent<engine::Image>();
  const engine::Vec2 centre{640.f, 360.f};
  for (const Case& c : cases) {
    overlay.GetComponent<engine::Canvas>()->sortOrder = c.overlaySort;
    e.Frames(1);
    uitest::TakeNotes();
    uitest::Tap(e, centre);
    EXPECT_EQ(uitest::TakeNotes(), Notes{c.expected}) << "overlay sort order " << c.overlaySort;
    const bool adOnTop = std::string(c.expected) == "Ad click";
    EXPECT_EQ(ad->drawOrder() > menu->drawOrder(), adOnTop) << "overlay sort order " << c.overlaySort;
  }
}

// A popup made at run time sits on top and takes the presses; once it is
// gone, the menu below gets them again.
TEST(DrawOrder, PopupInstantiatedAtRunTimeIsOnTop) {
  engine::Engine e(uitest::FixtureOptions());
  ASSERT_EQ(e.scenes().LoadNow("Menu"), "");
  const auto file = std::filesystem::path(HUSHABY_TEST_DIR) / "ui/fixtures/prefabs/UiPopup.json";
  engine::Prefab prefab(engine::ResourceCache::ReadJson(file)["object"], file);
  engine::SceneObject* popup = e.scenes().Instantiate(prefab);
  ASSERT_NE(popup, nullptr);
  e.Frames(1);
  uitest::TakeNotes();

  uitest::Tap(e, {640.f, 360.f});  // on the menu button, under the popup's shade
  EXPECT_EQ(uitest::TakeNotes(), Notes{});
  uitest::Tap(e, uitest::CentreOf(e, "Popup/Close"));
  EXPECT_EQ(uitest::TakeNotes(), Notes{"Popup close"});

  engine::Destroy(*popup);
  e.Frames(1);
  uitest::Tap(e, {640.f, 360.f});
  EXPECT_EQ(uitest::TakeNotes(), Notes{"Menu click"});
}

}  // namespace
