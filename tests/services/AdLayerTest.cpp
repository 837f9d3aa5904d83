// The ad layer as a player meets it: banners and MRECs where they belong,
// full-screen ads that take every touch until their close control is pressed,
// the rewarded countdown on real time, and a layer that outlives scene loads.
// Every touch goes through the input subsystem, as a finger's would.
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "services/admediation/AdLayer.h"
#include "services/admediation/AdLayerView.h"
#include "tests/services/ServicesFixture.h"

namespace engine {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in Rect's own
// namespace. With it a failed comparison prints x, y, width and height instead of raw bytes.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace engine

namespace {
using namespace services;
using engine::Rect;
using engine::SceneObject;
using engine::Vec2;
using Load = LocalAdMediation::LoadOutcome;
using Strings = std::vector<std::string>;

constexpr AdFormat kAllFormats[] = {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded,
                                    AdFormat::AppOpen};

// The AdGame fixture on a 1280x720 screen (2 pixels per ad unit), the ad
// service initialised, every ad event noted by a listener that outlives
// scene loads.
struct AdLayerFixture : servicestest::ServicesFixture {
  // Holds entries such as "BANNER.Clicked" in the order they were raised. Tests compare the whole
  // list, so an unexpected extra event fails them too.
  Strings events;

  // The order matters: the listener is in place and the settings are changed before Initialize, so
  // the service starts with no delay and its events are noted from the start.
  void SetUp() override {
    ServicesFixture::SetUp();
    ASSERT_EQ(e->scenes().LoadNow("AdGame"), "");
    auto& listener = e->scenes().persistent().CreateObject("Listener").AddComponent<testsupport::Probe>();
    // Goes through the event values from 0 to Collapsed and skips the pairs a format does not
    // raise. An event numbered after Collapsed would go unnoticed here.
    for (AdFormat f : kAllFormats)
      for (int ev = 0; ev <= static_cast<int>(AdEvent::Collapsed); ++ev)
        if (RaisesEvent(f, static_cast<AdEvent>(ev)))
          ads().On(f, static_cast<AdEvent>(ev), {listener, [this, f, ev](const AdEventArgs&) {
                                                   // The format and event are captured by value because
                                                   // the handler runs long after both loops have ended.
                                                   events.push_back(std::string(AdFormatLabel(f)) + "." +
                                                                    AdEventName(static_cast<AdEvent>(ev)));
                                                 }});
    ads().settings().initializeDelay = 0;
    ads().settings().loadLatency = 0;
    ads().settings().viewRefreshSeconds = 0;
    ads().settings().rewardedSeconds = 5;
    ads().Initialize();
    engine::Input().LoadBindings({{"actions", {{"Action", {{"keys", {"E"}}}}}}});
    Frames(1);
    // Throws away whatever was journalled during set-up, so a test's first call to Pings reports
    // only its own touches.
    Pings();
  }

  // Null until the first ad is shown. It is looked up on each call because the layer can be
  // destroyed and rebuilt, which would leave a stored raw pointer dangling.
  AdLayerView* view() { return e->Get<AdLayer>()->view(); }
  // An object of the layer ("Panel/Close"), or null.
  SceneObject* Layer(const std::string& path) { return e->scenes().persistent().Find("AdLayer/" + path); }
  // Screen pixels with the origin at the top left. An object without a placement gives an empty
  // rectangle.
  static Rect RectOf(const SceneObject& o) {
    auto placement = engine::PlacementOf(o);
    return placement ? placement->screen() : Rect{};
  }
  // A missing object and an inactive one both count as not up, so this can be asked before the
  // layer exists.
  bool Up(const std::string& path) {
    SceneObject* o = Layer(path);
    return o && o->activeInHierarchy();
  }
  std::string TextOf(const std::string& path) {
    SceneObject* o = Layer(path);
    auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : "<none>";
  }

  // A finger down for a frame, then lifted.
  void Tap(Vec2 at) {
    // Press and release fall in separate frames so that the interface processes each one. Pointer
    // 3 is kept for taps; the test that holds a button down uses pointer 4, so the two do not mix.
    engine::Input().PointerDown(3, at);
    Frames(1);
    engine::Input().PointerUp(3, at);
    Frames(1);
  }
  void TapLayer(const std::string& path) {
    SceneObject* o = Layer(path);
    // A failed ASSERT returns from this helper only, not from the test that called it; the same
    // goes for the checks in ShowFullScreen.
    ASSERT_TRUE(o) << path;
    Tap(RectOf(*o).centre());
  }
  // The probes' pings since the last call: "game.Ping", "action.Ping".
  static Strings Pings() {
    Strings out;
    for (const std::string& line : testsupport::Journal())
      if (line.ends_with(".Ping")) out.push_back(line);
    // Clears the whole journal, lines of other kinds included, so two calls in a row never report
    // the same ping twice.
    testsupport::Journal().clear();
    return out;
  }

  // Scripts an immediate fill, loads, and gives the service a frame to deliver it before asking
  // for the ad. On return the panel is up and the load and display events are dropped, so a test's
  // list starts with what happens to an ad already showing.
  void ShowFullScreen(AdFormat format, const std::string& unit) {
    ads().ScriptLoad(format, Load::Fill().After(0));
    ads().Load(format, unit);
    Frames(1);
    ASSERT_TRUE(ads().IsReady(format, unit));
    ads().Show(format, unit);
    Frames(1);
    ASSERT_TRUE(Up("Panel"));
    events.clear();
  }
  // The background decides whether an unfilled banner takes touches: an opaque one is hit, a fully
  // transparent one lets them through to the game.
  void ShowBanner(const std::string& unit, AdViewPosition position, engine::Color background) {
    ads().CreateBanner(unit, position);
    ads().SetBannerBackgroundColor(unit, background);
    ads().ShowBanner(unit);
    Frames(1);
  }
  // A filled banner "banner" at bottom centre and a filled MREC "mrec".
  void ShowLoadedBannerAndMRec(AdViewPosition mrecAt) {
    ads().ScriptLoad(AdFormat::Banner, Load::Fill().After(0));
    ads().ScriptLoad(AdFormat::MRec, Load::Fill().After(0));
    ShowBanner("banner", AdViewPosition::BottomCenter, {0.f, 0.f, 0.f, 1.f});
    ads().CreateMRec("mrec", mrecAt);
    ads().ShowMRec("mrec");
    Frames(2);
  }
};

// ---------------------------------------------------------------- banners and MRECs

struct ViewCase {
  // Becomes part of the generated test's name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  AdFormat format;
  AdViewPosition position;
  Rect view;      // pixels on 1280x720
  Rect creative;  // the ad inside it
};
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }
// At 2 pixels per unit a 320x50 banner is 640x100 and a 300x250 MREC is 600x500. Centred, the
// banner starts at (1280 - 640) / 2 = 320 and (720 - 100) / 2 = 310; the MREC at bottom right
// starts at 1280 - 600 = 680 and 720 - 500 = 220. Only the bottom-centre banner has a view wider
// than its creative.
const ViewCase kViews[] = {
    {"BannerTopLeft", AdFormat::Banner, AdViewPosition::TopLeft, {0, 0, 640, 100}, {0, 0, 640, 100}},
    {"BannerTopRight", AdFormat::Banner, AdViewPosition::TopRight, {640, 0, 640, 100}, {640, 0, 640, 100}},
    {"BannerBottomLeft", AdFormat::Banner, AdViewPosition::BottomLeft, {0, 620, 640, 100}, {0, 620, 640, 100}},
    {"BannerBottomRight", AdFormat::Banner, AdViewPosition::BottomRight, {640, 620, 640, 100}, {640, 620, 640, 100}},
    {"BannerCentered", AdFormat::Banner, AdViewPosition::Centered, {320, 310, 640, 100}, {320, 310, 640, 100}},
    {"BannerBottomCenterSpansTheWidth", AdFormat::Banner, AdViewPosition::BottomCenter, {0, 620, 1280, 100},
     {320, 620, 640, 100}},
    {"MRecBottomRight", AdFormat::MRec, AdViewPosition::BottomRight, {680, 220, 600, 500}, {680, 220, 600, 500}},
    {"MRecCenterLeft", AdFormat::MRec, AdViewPosition::CenterLeft, {0, 110, 600, 500}, {0, 110, 600, 500}},
};
class Views : public AdLayerFixture, public testing::WithParamInterface<ViewCase> {};

TEST_P(Views, AppearAtTheirPositionSurviveASceneLoadAndGoWhenHidden) {
  const ViewCase& c = GetParam();
  const engine::Color colour{0.2f, 0.4f, 0.6f, 1.f};
  // The half-second delay leaves time to check the view while it is still empty; an immediate fill
  // would hide whether placement depends on the ad having arrived.
  ads().ScriptLoad(c.format, Load::Fill().After(0.5));
  if (c.format == AdFormat::Banner) {
    ShowBanner("unit", c.position, colour);
  } else {
    ads().CreateMRec("unit", c.position);
    ads().ShowMRec("unit");
    Frames(1);
  }
  ASSERT_TRUE(view());
  SceneObject* shown = view()->ViewObject(c.format, "unit");
  ASSERT_TRUE(shown);
  EXPECT_EQ(RectOf(*shown), c.view);
  EXPECT_FALSE(shown->Find("Creative")->activeInHierarchy()) << "no ad yet";
  if (c.format == AdFormat::Banner) {
    EXPECT_EQ(shown->GetComponent<engine::Image>()->color, colour);
  }

  Advance(0.5);
  SceneObject* creative = shown->Find("Creative");
  ASSERT_TRUE(creative->activeInHierarchy());
  EXPECT_EQ(RectOf(*creative), c.creative);
  EXPECT_EQ(creative->Find("Badge/Text")->GetComponent<engine::Text>()->text, "Ad");
  EXPECT_EQ(creative->Find("Network")->GetComponent<engine::Text>()->text, "Hushaby Local");
  EXPECT_FALSE(Up("Panel")) << "a banner or MREC covers nothing else";

  ASSERT_EQ(e->scenes().LoadNow("Empty"), "");
  Frames(1);
  // Comparing pointers shows that the same object survived the load, not that an equal one was
  // built in its place.
  ASSERT_EQ(view()->ViewObject(c.format, "unit"), shown);
  EXPECT_EQ(RectOf(*shown), c.view);

  // The reference turns false once the object is destroyed, whereas the raw pointer would dangle
  // and could not be tested.
  engine::Ref<SceneObject> gone = shown;
  if (c.format == AdFormat::Banner) {
    ads().HideBanner("unit");
  } else {
    ads().HideMRec("unit");
  }
  Frames(1);
  EXPECT_FALSE(gone);
  EXPECT_EQ(view()->ViewObject(c.format, "unit"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, Views, testing::ValuesIn(kViews),
                         [](const testing::TestParamInfo<ViewCase>& i) { return i.param.name; });

// Banners are sized by the screen's shorter side in dp, as ad networks size
// them: 320x50 on a phone, 728x90 from 600 dp (a tablet); the MREC is
// 300x250 everywhere. Pixels are dp times dpi / 160.
struct ScreenCase {
  const char* name;
  int width, height;
  float dpi;
  Vec2 banner;  // pixels
  Vec2 mrec;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
// The full HD phone has 420 / 160 = 2.625 pixels per dp, so its shorter side is about 411 dp and
// the banner is 320 x 2.625 = 840 by 131.25. The 1198 and 1200 pixel rows sit on either side of
// the limit, at 599 and 600 dp. At 96 dpi the factor is 0.6, so 720 pixels count as 1200 dp and
// the display gets the tablet banner, 728 x 0.6 = 436.8 wide.
const ScreenCase kScreens[] = {
    {"Phone720pAt320Dpi", 1280, 720, 320.f, {640, 100}, {600, 500}},
    {"PhoneFullHdAt420Dpi", 2400, 1080, 420.f, {840, 131.25f}, {787.5f, 656.25f}},
    {"PhoneHeldUpright", 1080, 2400, 420.f, {840, 131.25f}, {787.5f, 656.25f}},
    {"Phone599DpAcross", 1920, 1198, 320.f, {640, 100}, {600, 500}},
    {"Tablet600DpAcross", 1920, 1200, 320.f, {1456, 180}, {600, 500}},
    {"Tablet800DpAt160Dpi", 1280, 800, 160.f, {728, 90}, {300, 250}},
    {"DesktopDisplayAt96Dpi", 1280, 720, 96.f, {436.8f, 54}, {180, 150}},
};
class Screens : public AdLayerFixture, public testing::WithParamInterface<ScreenCase> {};

TEST_P(Screens, SizeBannersAndMRecsInDensityIndependentPixels) {
  const ScreenCase& c = GetParam();
  // Comes before any view exists, so the layer is built for this screen rather than resized to it.
  engine::Screen::SetSize(c.width, c.height, c.dpi);
  ShowLoadedBannerAndMRec(AdViewPosition::TopLeft);
  ASSERT_TRUE(view());
  // Measures the creative, not the view, because the bottom-centre view is as wide as the screen
  // whatever the banner's size. A missing view gives a zero size, which fails the comparisons
  // below.
  const auto size = [&](AdFormat f, const char* unit) {
    SceneObject* shown = view()->ViewObject(f, unit);
    return shown ? Vec2{RectOf(*shown->Find("Creative")).width, RectOf(*shown->Find("Creative")).height} : Vec2{};
  };
  const Vec2 banner = size(AdFormat::Banner, "banner");
  const Vec2 mrec = size(AdFormat::MRec, "mrec");
  EXPECT_NEAR(banner.x, c.banner.x, 0.01f);
  EXPECT_NEAR(banner.y, c.banner.y, 0.01f);
  EXPECT_NEAR(mrec.x, c.mrec.x, 0.01f);
  EXPECT_NEAR(mrec.y, c.mrec.y, 0.01f);
  // The strip still spans the screen, at its bottom.
  const Rect strip = RectOf(*view()->ViewObject(AdFormat::Banner, "banner"));
  EXPECT_NEAR(strip.width, static_cast<float>(c.width), 0.01f);
  EXPECT_NEAR(strip.y + strip.height, static_cast<float>(c.height), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Table, Screens, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<ScreenCase>& i) { return i.param.name; });

// A notch on the left and a rounded bottom: the banner strip sits above the
// bottom inset, the MREC right of the left one, and a full-screen ad's close
// control clear of the top and right ones.
TEST_F(AdLayerFixture, ViewsAndTheCloseControlKeepOutOfTheSafeAreaInsets) {
  // In pixels these are 88 on the left, 24 at the top, 48 on the right and 40 at the bottom.
  engine::Screen::SetSafeInsets({44.f, 12.f, 24.f, 20.f});  // dp; 2 pixels each on 1280x720
  ShowLoadedBannerAndMRec(AdViewPosition::CenterLeft);
  ASSERT_TRUE(view());
  // The strip's top is 720 - 40 - 100 = 580, and its width is what the two side insets leave, 1280
  // - 88 - 48 = 1144.
  EXPECT_EQ(RectOf(*view()->ViewObject(AdFormat::Banner, "banner")), (Rect{88, 580, 1280 - 88 - 48, 100}));
  EXPECT_EQ(RectOf(*view()->ViewObject(AdFormat::MRec, "mrec")).x, 88.f);

  ShowFullScreen(AdFormat::Interstitial, "interstitial");
  // The control is 80 pixels square and keeps a 20 pixel margin inside the insets: its left edge
  // is 1280 - 48 - 20 - 80 = 1132 and its top 24 + 20 = 44.
  EXPECT_EQ(RectOf(*Layer("Panel/Close")), (Rect{1280 - 48 - 20 - 80, 24 + 20, 80, 80}));
  TapLayer("Panel/Close");
  EXPECT_FALSE(Up("Panel"));
}

TEST_F(AdLayerFixture, TheLayerIsMadeWithTheFirstAdInThePersistentSceneAboveEveryGameCanvas) {
  // The service is already initialised here, so these frames show that initialising alone builds
  // no layer.
  Frames(3);
  EXPECT_EQ(view(), nullptr);
  EXPECT_EQ(Layer(""), nullptr);
  // No ad arrives, so what builds the layer is the request to show a view, not a fill.
  ads().ScriptLoad(AdFormat::Banner, Load::NoFill());
  ShowBanner("banner", AdViewPosition::TopLeft, {1.f, 0.f, 0.f, 1.f});
  ASSERT_TRUE(view());
  EXPECT_TRUE(view()->object().scene()->persistent());
  const auto* canvas = view()->object().GetComponent<engine::Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->sortOrder, kAdLayerSortOrder);
  // The game's popup canvas (sort order 5000) lies under the banner.
  auto hit = e->Get<engine::UiSystem>()->HitTest({10.f, 10.f});
  ASSERT_TRUE(hit.object);
  // The banner has no creative, but its opaque background makes the view itself the object that is
  // hit.
  EXPECT_EQ(hit.object->path(), "AdLayer/Views/Banner");
}

TEST_F(AdLayerFixture, AnEmptyBannerWithoutColourLetsTouchesThrough) {
  ads().ScriptLoad(AdFormat::Banner, Load::NoFill());
  ShowBanner("banner", AdViewPosition::TopLeft, {0.f, 0.f, 0.f, 0.f});
  ASSERT_TRUE(view()->ViewObject(AdFormat::Banner, "banner"));
  // The point lies inside the 640x100 view at the top left, so the ping can only come from the
  // game's button beneath it.
  Tap({10.f, 10.f});
  EXPECT_EQ(Pings(), Strings{"game.Ping"});
}

TEST_F(AdLayerFixture, ATouchOnABannerExpandsItUntilItsCloseIsPressed) {
  ads().ScriptLoad(AdFormat::Banner, Load::Fill().After(0));
  ShowBanner("banner", AdViewPosition::BottomLeft, {0.f, 0.f, 0.f, 1.f});
  Frames(1);
  events.clear();
  TapLayer("Views/Banner/Creative");
  EXPECT_TRUE(ads().overlay().view(AdFormat::Banner, "banner")->expanded);
  ASSERT_TRUE(Up("Panel"));
  EXPECT_EQ(TextOf("Panel/Creative/Format"), "Banner ad");
  EXPECT_FALSE(Up("Panel/Countdown"));
  EXPECT_TRUE(engine::Input().blocked());
  // The banner covers x 0 to 640 and y 620 to 720, so this point is outside it and only the
  // expanded panel can be stopping the touch.
  Tap({1000.f, 400.f});
  EXPECT_EQ(Pings(), Strings{}) << "the expanded ad covers the game";

  TapLayer("Panel/Close");
  EXPECT_FALSE(ads().overlay().view(AdFormat::Banner, "banner")->expanded);
  EXPECT_FALSE(Up("Panel"));
  EXPECT_FALSE(engine::Input().blocked());
  // The click is reported before the expansion it causes, and closing the panel raises Collapsed
  // but no Hidden, as the banner itself stays.
  EXPECT_EQ(events, (Strings{"BANNER.Clicked", "BANNER.Expanded", "BANNER.Collapsed"}));
}

// ---------------------------------------------------------------- full-screen ads

struct CoverCase {
  const char* name;
  AdFormat format;
  // Written out here instead of taken from AdFormatLabel, so the table also pins the labels that
  // the noted events carry.
  const char* label;
};
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }
const CoverCase kCovers[] = {
    {"Interstitial", AdFormat::Interstitial, "INTER"},
    {"AppOpen", AdFormat::AppOpen, "APPOPEN"},
    {"Rewarded", AdFormat::Rewarded, "REWARDED"},
};
class Covers : public AdLayerFixture, public testing::WithParamInterface<CoverCase> {};

TEST_P(Covers, TakeEveryTouchUntilTheirCloseIsPressed) {
  const CoverCase& c = GetParam();
  // Taps the game's button first: without proof that a touch here pings, the empty lists under the
  // ad would mean nothing.
  Tap({20.f, 700.f});
  ASSERT_EQ(Pings(), Strings{"game.Ping"}) << "the game button is there";

  ShowFullScreen(c.format, "unit");
  EXPECT_EQ(TextOf("Panel/Creative/Network"), "Hushaby Local");
  EXPECT_EQ(TextOf("Panel/Creative/Badge/Text"), "Ad");
  EXPECT_EQ(Up("Panel/Countdown"), c.format == AdFormat::Rewarded);
  for (Vec2 at : {Vec2{20.f, 700.f}, Vec2{60.f, 360.f}, Vec2{1270.f, 5.f}}) Tap(at);  // beside the ad
  EXPECT_EQ(Pings(), Strings{});
  EXPECT_TRUE(ads().overlay().fullScreen());

  TapLayer("Panel/Creative");
  // The whole list is compared, so this also shows that the three taps beside the ad did not count
  // as clicks.
  EXPECT_EQ(events, Strings{std::string(c.label) + ".Clicked"});
  EXPECT_TRUE(ads().overlay().fullScreen()) << "a click leaves the ad up";

  TapLayer("Panel/Close");
  EXPECT_FALSE(ads().overlay().fullScreen());
  EXPECT_FALSE(Up("Panel"));
  EXPECT_EQ(events.back(), std::string(c.label) + ".Hidden");
  Tap({20.f, 700.f});
  EXPECT_EQ(Pings(), Strings{"game.Ping"}) << "the game has its touches back";
}

INSTANTIATE_TEST_SUITE_P(Table, Covers, testing::ValuesIn(kCovers),
                         [](const testing::TestParamInfo<CoverCase>& i) { return i.param.name; });

TEST_F(AdLayerFixture, KeysAndHoldsReachTheGameOnlyWhileNoAdCoversIt) {
  auto* action = e->scenes().active().Find("Popup/Action")->GetComponent<engine::Button>();
  // Pointer 4 stays down while the ad opens, which puts the button in the middle of a hold when
  // its input is taken away.
  engine::Input().PointerDown(4, RectOf(action->object()).centre());
  Frames(1);
  ASSERT_TRUE(action->held());
  Pings();

  ShowFullScreen(AdFormat::Interstitial, "inter");
  EXPECT_FALSE(action->held()) << "the ad takes the finger away";
  engine::Input().PointerUp(4, RectOf(action->object()).centre());
  engine::Input().KeyDown("E");
  // Not released in this test, so that the key is still down when the ad closes and movement can
  // be seen to resume.
  engine::Input().KeyDown("W");
  Frames(1);
  EXPECT_FALSE(engine::Input().Held("Action"));
  EXPECT_EQ(engine::Input().move(), Vec2(0.f));
  EXPECT_EQ(Pings(), Strings{});
  // Released while the ad is still up, so that the later E is a fresh press and not the
  // continuation of a blocked one.
  engine::Input().KeyUp("E");
  Frames(1);

  TapLayer("Panel/Close");
  EXPECT_FALSE(engine::Input().blocked());
  Frames(1);
  EXPECT_EQ(engine::Input().move(), Vec2(0.f, 1.f)) << "a key still down moves again";
  engine::Input().KeyDown("E");
  Frames(1);
  EXPECT_TRUE(engine::Input().Held("Action"));
  // A single ping means the E pressed under the ad was dropped and not replayed once input came
  // back.
  EXPECT_EQ(Pings(), Strings{"action.Ping"});
}

// ---------------------------------------------------------------- rewarded

class Countdowns : public AdLayerFixture, public testing::WithParamInterface<float> {};

TEST_P(Countdowns, CountDownOnRealTimeAndGrantTheRewardOnlyWhenTheyRunOut) {
  // A scale of 0 stops game time, as a paused game does; the countdown has to give the same
  // readings in both cases.
  e->time().timeScale = GetParam();
  ShowFullScreen(AdFormat::Rewarded, "rewarded");
  EXPECT_EQ(TextOf("Panel/Countdown/Text"), "Reward in 5");
  // The texts are collected first and compared together, so a failure shows the whole sequence
  // rather than one wrong step.
  Strings seen;
  for (int left = 4; left >= 1; --left) {
    Advance(1.0);
    seen.push_back(TextOf("Panel/Countdown/Text"));
  }
  EXPECT_EQ(seen, (Strings{"Reward in 4", "Reward in 3", "Reward in 2", "Reward in 1"}));
  EXPECT_EQ(events, Strings{}) << "no reward before the countdown runs out";

  Advance(1.0);
  EXPECT_EQ(TextOf("Panel/Countdown/Text"), "Reward granted");
  // The comparison is exact, so the granted colour must have precisely this green value; a
  // slightly different shade fails.
  EXPECT_EQ(Layer("Panel/Countdown")->GetComponent<engine::Image>()->color.g, 0.6f);
  EXPECT_EQ(events, Strings{"REWARDED.ReceivedReward"});
  EXPECT_TRUE(Up("Panel/Close"));

  TapLayer("Panel/Close");
  // The reward comes when the countdown ends and Hidden only when the player closes the ad, so a
  // game must not wait for Hidden to see the reward.
  EXPECT_EQ(events, (Strings{"REWARDED.ReceivedReward", "REWARDED.Hidden"}));
  EXPECT_FALSE(Up("Panel"));
}

// The names are spelt out because a printed float could contain a dot, which is not allowed in a
// test name.
INSTANTIATE_TEST_SUITE_P(TimeScale, Countdowns, testing::Values(1.f, 0.f),
                         [](const testing::TestParamInfo<float>& i) { return i.param == 0.f ? "Paused" : "Running"; });

TEST_F(AdLayerFixture, ClosingARewardedAdEarlyForfeitsTheReward) {
  ShowFullScreen(AdFormat::Rewarded, "rewarded");
  Advance(2.0);
  ASSERT_EQ(TextOf("Panel/Countdown/Text"), "Reward in 3");
  TapLayer("Panel/Close");
  // Only three seconds were left, so ten more would bring the reward if the countdown went on
  // after the ad was closed.
  Advance(10.0);
  EXPECT_EQ(events, Strings{"REWARDED.Hidden"});
  EXPECT_FALSE(Up("Panel"));
}

// The phone's back key (the game's own bindings) presses the close control:
// a rewarded ad closed so before its countdown ends grants nothing, and the
// game's button under the ad is not pressed.
TEST_F(AdLayerFixture, TheBackKeyClosesAFullScreenAdAndForfeitsAnEarlyReward) {
  // Loads the game's real bindings in place of the fixture's small set, because the back key is
  // bound there.
  engine::Input().LoadBindings(engine::ResourceCache::ReadJson(HUSHABY_SCENES_DIR "/settings/input.json"));
  ShowFullScreen(AdFormat::Rewarded, "rewarded");
  Advance(2.0);
  engine::Input().KeyDown("AC Back");
  Frames(1);
  engine::Input().KeyUp("AC Back");
  // Runs well past the five-second countdown, so a reward still pending after the back key would
  // show up in the list.
  Advance(10.0);
  EXPECT_EQ(events, Strings{"REWARDED.Hidden"});
  EXPECT_FALSE(Up("Panel"));
  EXPECT_EQ(Pings(), Strings{});
}

// ---------------------------------------------------------------- scene changes

TEST_F(AdLayerFixture, TheLayerOutlivesSceneLoadsAndClosesAfterThem) {
  ShowFullScreen(AdFormat::Interstitial, "inter");
  // A reference rather than a raw pointer: if the load destroyed the view it would read as null,
  // and the comparison below would fail.
  engine::Ref<AdLayerView> before = view();
  // This load takes effect during the frames that follow, while LoadNow further down has the scene
  // in place when it returns. The layer has to survive both ways.
  e->scenes().LoadScene("Empty");
  Frames(2);
  ASSERT_EQ(e->scenes().activeSceneName(), "Empty");
  EXPECT_EQ(view(), before.get());
  EXPECT_TRUE(Up("Panel"));

  ASSERT_EQ(e->scenes().LoadNow("AdGame"), "");
  Frames(1);
  Tap({20.f, 700.f});
  EXPECT_EQ(Pings(), Strings{}) << "the new scene's button lies under the ad too";
  TapLayer("Panel/Close");
  EXPECT_EQ(events, Strings{"INTER.Hidden"});
  Tap({20.f, 700.f});
  EXPECT_EQ(Pings(), Strings{"game.Ping"});
}

TEST_F(AdLayerFixture, ALayerDestroyedFromOutsideIsBuiltAgain) {
  ShowFullScreen(AdFormat::Interstitial, "inter");
  engine::Ref<AdLayerView> first = view();
  // Destroys the whole layer while its ad is showing. The ad's state is kept by the service and
  // not by these objects, so one frame is enough for a new layer to show the same panel.
  engine::Destroy(view()->object());
  Frames(1);
  EXPECT_FALSE(first);
  ASSERT_TRUE(view());
  EXPECT_TRUE(Up("Panel"));

  // Capturing starts only after the first rebuild, so the message found below belongs to the loss
  // of the close control.
  engine::LogCapture log;
  engine::Destroy(*Layer("Panel/Close"));
  Frames(1);
  EXPECT_TRUE(log.Contains("Ad layer: part of it was destroyed; it is built again"));
  ASSERT_TRUE(Up("Panel/Close"));
  TapLayer("Panel/Close");
  // A single Hidden, raised by the tap, shows that neither rebuild counted as closing the ad and
  // that the new control is wired to it.
  EXPECT_EQ(events, Strings{"INTER.Hidden"});
  EXPECT_FALSE(engine::Input().blocked());
}

}  // namespace
