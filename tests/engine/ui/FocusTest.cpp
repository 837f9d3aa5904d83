// Working a panel without a pointer: the focus in reading order, the press
// and back actions, the top screen taking the keys, and the pointer hiding
// the focus.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace {
using engine::UiSystem;
using Notes = std::vector<std::string>;

class Focus : public testing::Test {
 protected:
  engine::Engine e{uitest::FixtureOptions()};
  UiSystem* ui = nullptr;

  void SetUp() override {
    ASSERT_EQ(e.scenes().LoadNow("Focus"), "");
    ui = e.Get<UiSystem>();
    e.Frames(1);
    uitest::TakeNotes();
  }
  // One action pressed and let go, a frame after each, as a key is.
  void Act(std::string_view action) {
    ui->ActionDown(action);
    e.Frames(1);
    ui->ActionUp(action);
    e.Frames(1);
  }
  // The focused button's object name; "" when no focus shows.
  std::string Focused() const {
    engine::Button* b = ui->focused();
    return b ? b->object().name() : "";
  }
};

// The first move only shows the focus, on the first button. Left and right
// step through the reading order (the button that takes no presses is
// skipped); up and down go to the nearest button of the next row; all wrap.
TEST_F(Focus, MovesInReadingOrderAndByRows) {
  EXPECT_EQ(Focused(), "");
  Act(UiSystem::kFocusRight);
  EXPECT_EQ(Focused(), "A");
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    Act(UiSystem::kFocusRight);
    seen.push_back(Focused());
  }
  EXPECT_EQ(seen, (Notes{"B", "C", "D", "E", "Close", "A"}));
  struct Step {
    std::string_view action;
    const char* to;
  } steps[] = {{UiSystem::kFocusDown, "D"}, {UiSystem::kFocusDown, "Close"}, {UiSystem::kFocusDown, "B"},
               {UiSystem::kFocusUp, "Close"}, {UiSystem::kFocusLeft, "E"},   {UiSystem::kFocusUp, "C"}};
  for (const Step& s : steps) {
    Act(s.action);
    EXPECT_EQ(Focused(), s.to) << s.action;
  }
  EXPECT_EQ(uitest::TakeNotes(), Notes{}) << "moving presses nothing";
}

// The press action first shows the focus, then presses the focused button
// (the click on release); the back action presses the back button wherever
// the focus is.
TEST_F(Focus, PressAndBack) {
  Act(UiSystem::kFocusPress);
  EXPECT_EQ(Focused(), "A");
  EXPECT_EQ(uitest::TakeNotes(), Notes{});
  ui->ActionDown(UiSystem::kFocusPress);
  e.Frames(1);
  EXPECT_TRUE(uitest::Find(e, "Canvas/Panel/A").GetComponent<engine::Button>()->held());
  EXPECT_EQ(uitest::TakeNotes(), Notes{});
  ui->ActionUp(UiSystem::kFocusPress);
  EXPECT_EQ(uitest::TakeNotes(), Notes{"A"});
  Act(UiSystem::kFocusBack);
  EXPECT_EQ(uitest::TakeNotes(), Notes{"Close"});
  EXPECT_EQ(Focused(), "A");
}

// A screen over the panel takes the focus and the keys; once it goes, the
// focus comes back to the panel's first button. Other actions press only
// buttons on the top screen: the heads-up button behind the panel waits
// until the panel is gone. A pointer press hides the focus.
TEST_F(Focus, TheTopScreenTakesTheKeys) {
  Act(UiSystem::kFocusRight);
  Act(UiSystem::kFocusRight);
  EXPECT_EQ(Focused(), "B");
  uitest::Find(e, "Canvas/Popup").SetActive(true);
  e.Frames(1);
  EXPECT_EQ(Focused(), "Ok");
  Act(UiSystem::kFocusBack);  // the popup has no back button
  Act(UiSystem::kFocusPress);
  EXPECT_EQ(uitest::TakeNotes(), Notes{"Ok"});
  uitest::Find(e, "Canvas/Popup").SetActive(false);
  e.Frames(1);
  EXPECT_EQ(Focused(), "A");

  Act("Action");
  EXPECT_EQ(uitest::TakeNotes(), Notes{}) << "the panel keeps the keys from the heads-up display";
  uitest::Find(e, "Canvas/Panel").SetActive(false);
  e.Frames(1);
  EXPECT_EQ(Focused(), "");
  Act("Action");
  EXPECT_EQ(uitest::TakeNotes(), Notes{"Jump"});

  uitest::Find(e, "Canvas/Panel").SetActive(true);
  Act(UiSystem::kFocusDown);
  EXPECT_EQ(Focused(), "A");
  ui->PointerDown(0, uitest::CentreOf(e, "Canvas/Panel/C"));
  ui->PointerUp(0, uitest::CentreOf(e, "Canvas/Panel/C"));
  EXPECT_EQ(Focused(), "");
  EXPECT_EQ(uitest::TakeNotes(), Notes{"C"}) << "the pointer path as before";
}

}  // namespace
