// A popup's close button removes it, with its children, a quarter of a
// second of game time later; until then it stays on show.
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;

struct ClosePopupTest : FacadeTest {
  void SetUp() override {
    engine::EngineOptions o;
    o.sceneSearchPath = {testsupport::TestDir() / "fixtures" / "startup"};
    StartEngine(o);
    LoadScene("Popup");
    e->Frames(1);
  }
  void PressClose() { FindObject("Popup/Close")->GetComponent<engine::Button>()->onClick.Invoke(); }
};

TEST_F(ClosePopupTest, ThePopupGoesAQuarterSecondAfterItsCloseButton) {
  engine::Ref<engine::SceneObject> text = FindObject("Popup/Text");
  PressClose();
  e->Advance(0.2);
  ASSERT_NE(FindObject("Popup"), nullptr);
  EXPECT_TRUE(FindObject("Popup")->activeInHierarchy());
  e->Advance(0.05);
  EXPECT_EQ(FindObject("Popup"), nullptr);
  EXPECT_FALSE(text);
}

TEST_F(ClosePopupTest, ThePausedGameKeepsThePopup) {
  engine::Time::SetTimeScale(0);
  PressClose();
  e->Advance(2);
  EXPECT_NE(FindObject("Popup"), nullptr);
  engine::Time::SetTimeScale(1);
  e->Advance(0.25);
  EXPECT_EQ(FindObject("Popup"), nullptr);
}

}  // namespace
