/*
 * Taps points of the Screens fixture scene and checks which button answers, then checks the
 * opacity that nested groups pass down to an image. Buttons report through the probe's notes, so a
 * test changes the settings, runs a frame, empties the notes, taps and compares what was noted.
 * The notes are shared by the whole process and outlive an engine, so they are emptied right
 * before each tap.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiSystem.h"

namespace {
using Notes = std::vector<std::string>;

// The front fields go to Canvas/Front and its group; backInput and innerInput go to the groups on
// Canvas/Back and on Inner, nested in it.
struct GroupCase {
  const char* name;
  bool frontActive;
  float frontOpacity;
  bool frontInput;
  bool frontBlocks;
  bool backInput;
  bool innerInput;
  const char* tapped;
  const char* reached;  // the button that gets press, release and click; null: none
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class Groups : public testing::TestWithParam<GroupCase> {};

// What a press reaches through screens on top, given their settings. The
// blocking shade has no control of its own: where it blocks, it eats the press.
TEST_P(Groups, DecideWhatAPressReaches) {
  const GroupCase& c = GetParam();
  engine::Engine e(uitest::FixtureOptions());
  ASSERT_EQ(e.scenes().LoadNow("Screens"), "");
  auto& front = uitest::Find(e, "Canvas/Front");
  front.SetActive(c.frontActive);
  auto* g = front.GetComponent<engine::UiGroup>();
  g->opacity = c.frontOpacity;
  g->acceptsInput = c.frontInput;
  g->blocksPointer = c.frontBlocks;
  uitest::Find(e, "Canvas/Back").GetComponent<engine::UiGroup>()->acceptsInput = c.backInput;
  uitest::Find(e, "Canvas/Back/Inner").GetComponent<engine::UiGroup>()->acceptsInput = c.innerInput;
  e.Frames(1);
  uitest::TakeNotes();

  uitest::Tap(e, uitest::CentreOf(e, c.tapped));
  // A std::string must not be built from a null pointer, so null is replaced before the name is
  // used.
  const std::string r = c.reached ? c.reached : "";
  // The whole list is compared, so an extra note, a missing one or a wrong order fails too.
  EXPECT_EQ(uitest::TakeNotes(), c.reached ? (Notes{r + " press", r + " release", r + " click"}) : Notes{});
}

// The last four cases hide the front screen, leaving the groups under Canvas/Back to decide. There
// one refusal is enough: with backInput false and innerInput true, Nested still gets nothing.
INSTANTIATE_TEST_SUITE_P(Screens, Groups,
                         testing::Values(GroupCase{"BlockingScreenOnTopEatsIt", true, 1.f, true, true, true, true,
                                                   "Canvas/Back/Play", nullptr},
                                         GroupCase{"NonBlockingScreenOnTopLetsItThrough", true, 1.f, true, false,
                                                   true, true, "Canvas/Back/Play", "Play"},
                                         GroupCase{"TransparentButBlockingStillEatsIt", true, 0.f, true, true,
                                                   true, true, "Canvas/Back/Play", nullptr},
                                         GroupCase{"ScreenRefusingInputStillBlocks", true, 1.f, false, true, true,
                                                   true, "Canvas/Back/Play", nullptr},
                                         GroupCase{"HiddenScreenLetsItThrough", false, 1.f, true, true, true, true,
                                                   "Canvas/Back/Play", "Play"},
                                         GroupCase{"NestedGroupRefusingInput", false, 1.f, true, true, true, false,
                                                   "Canvas/Back/Inner/Nested", nullptr},
                                         GroupCase{"OuterGroupRefusingInputOverrulesInner", false, 1.f, true, true,
                                                   false, true, "Canvas/Back/Inner/Nested", nullptr},
                                         GroupCase{"NestedGroupAcceptingInput", false, 1.f, true, true, true, true,
                                                   "Canvas/Back/Inner/Nested", "Nested"}),
                         [](const testing::TestParamInfo<GroupCase>& info) {
                           // GoogleTest needs these names to be unique and made of letters, digits
                           // or underscores, so no case name may hold a space.
                           return std::string(info.param.name);
                         });

// A press on a label inside a button is the button's.
TEST(HitTest, PressOnAChildReachesItsButton) {
  engine::Engine e(uitest::FixtureOptions());
  ASSERT_EQ(e.scenes().LoadNow("Screens"), "");
  uitest::Find(e, "Canvas/Front").SetActive(false);
  auto* ui = e.Get<engine::UiSystem>();
  const engine::Vec2 onLabel = uitest::CentreOf(e, "Canvas/Back/Play/Label");
  engine::UiHit hit = ui->HitTest(onLabel);
  // The hit keeps both ends: the object under the point, here the label, and the control that
  // answers for it, the button above it.
  EXPECT_EQ(hit.object.get(), &uitest::Find(e, "Canvas/Back/Play/Label"));
  EXPECT_EQ(hit.control.get(), uitest::Find(e, "Canvas/Back/Play").GetComponent<engine::Button>());
  uitest::TakeNotes();
  uitest::Tap(e, onLabel);
  EXPECT_EQ(uitest::TakeNotes(), (Notes{"Play press", "Play release", "Play click"}));
}

TEST(HitTest, OpacityMultipliesThroughNestedGroups) {
  engine::Engine e(uitest::FixtureOptions());
  ASSERT_EQ(e.scenes().LoadNow("Screens"), "");
  uitest::Find(e, "Canvas/Back").GetComponent<engine::UiGroup>()->opacity = 0.5f;
  auto* inner = uitest::Find(e, "Canvas/Back/Inner").GetComponent<engine::UiGroup>();
  inner->opacity = 0.5f;
  auto* image = uitest::Find(e, "Canvas/Back/Inner/Nested").GetComponent<engine::Image>();
  image->color.a = 0.8f;
  // Colour alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2. Without the inner group it is 0.8 * 0.5
  // = 0.4.
  EXPECT_FLOAT_EQ(image->opacity(), 0.2f);
  inner->SetEnabled(false);  // a switched-off group has no say
  EXPECT_FLOAT_EQ(image->opacity(), 0.4f);
  e.Frames(1);
  const auto& elements = e.Get<engine::UiSystem>()->elements();
  // The draw order is an index into elements(); a negative one would turn into a huge size_t in
  // the cast below.
  ASSERT_GE(image->drawOrder(), 0);
  // Only the groups' share is stored here, the 0.5 of Canvas/Back; the image's own alpha of 0.8 is
  // not multiplied in.
  EXPECT_FLOAT_EQ(elements[static_cast<size_t>(image->drawOrder())].opacity, 0.5f);
}

}  // namespace
