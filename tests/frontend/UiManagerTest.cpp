// The main menu: what its first frame restores from the store, the click
// rule, the settings and profile, the level buttons, the chapter arrows, the
// level start, the links and the ad requests, on the small menu of
// fixtures/menu.
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/device/DeviceServices.h"
#include "engine/render/Quality.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "tests/frontend/MenuFixture.h"

namespace {
using menutest::MenuTest;

float VolumeOf(MenuTest& t, const char* path) { return t.Obj(path).GetComponent<engine::AudioSource>()->volume; }
std::string TextOf(MenuTest& t, const std::string& path) { return t.Obj(path).GetComponent<engine::Text>()->text; }

const char* const kLevels[] = {"Canvas/Levels/Chapters/Chapter 1/Level 1", "Canvas/Levels/Chapters/Chapter 1/Level 2",
                               "Canvas/Levels/Chapters/Chapter 2/Level 3", "Canvas/Levels/Chapters/Chapter 3/Level 4"};

// The very first entry opens the age screen at 12; later ones leave it shut
// and show the stored age. Every entry runs at time scale 1 and 60 fps.
TEST_F(MenuTest, TheFirstEntryAgainstLaterOnes) {
  e->prefs().SetInt("isFirstTime", 0);
  Enter();
  EXPECT_TRUE(Shown("Canvas/Age Selection"));
  EXPECT_EQ(Int("isFirstTime"), 1);
  EXPECT_FLOAT_EQ(e->prefs().GetFloat("age"), 12.f);
  EXPECT_FLOAT_EQ(Obj("Canvas/Settings/Age").GetComponent<engine::Slider>()->value(), 12.f);
  EXPECT_EQ(TextOf(*this, "Canvas/Settings/Age Label"), "12");
  EXPECT_EQ(TextOf(*this, "Canvas/Main Menu/Coins"), "0");
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);

  e->prefs().SetFloat("age", 31.f);
  engine::Time::SetTimeScale(0);  // home from a paused level
  Enter();
  EXPECT_FALSE(Shown("Canvas/Age Selection"));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FLOAT_EQ(e->prefs().GetFloat("age"), 31.f);
  EXPECT_EQ(TextOf(*this, "Canvas/Settings/Age Label"), "31");
}

// With the sound off the menu is silent and no button clicks. Turning it on
// is silent too (the click comes before the change); turning it off clicks.
TEST_F(MenuTest, SoundOffSilencesTheMenuAndTheTogglesClickOnlyOnTheWayOff) {
  e->prefs().SetInt("Sound", 0);
  Enter();
  EXPECT_FLOAT_EQ(VolumeOf(*this, "Menu/Music"), 0.f);
  EXPECT_FLOAT_EQ(VolumeOf(*this, "Menu/Ambience"), 0.f);
  EXPECT_EQ(PictureOf("Canvas/Settings/Sound Off"), Menu().spr_on.get());
  EXPECT_EQ(PictureOf("Canvas/Settings/Sound On"), Menu().spr_off.get());
  Obj("Canvas/Settings").SetActive(true);
  Tap("Settings/Quality 1");
  Tap("Main Menu/Rate Us");
  EXPECT_EQ(Clicks(), 0) << "no click with the sound off";

  Tap("Settings/Sound On");
  EXPECT_EQ(Clicks(), 0) << "turning the sound on";
  EXPECT_EQ(Int("Sound"), 1);
  EXPECT_FLOAT_EQ(VolumeOf(*this, "Menu/Music"), 1.f);
  EXPECT_FLOAT_EQ(VolumeOf(*this, "Menu/Ambience"), 1.f);
  EXPECT_EQ(PictureOf("Canvas/Settings/Sound On"), Menu().spr_on.get());
  Tap("Settings/Quality 2");
  EXPECT_EQ(Clicks(), 1);

  Tap("Settings/Sound Off");
  EXPECT_EQ(Clicks(), 1) << "turning the sound off";
  EXPECT_EQ(Int("Sound"), 0);
  EXPECT_FLOAT_EQ(VolumeOf(*this, "Menu/Ambience"), 0.f);
  Tap("Settings/Quality 3");
  EXPECT_EQ(Clicks(), 0);
}

// Quality 2 chosen: only its button is on, the engine runs at it, and the
// next entry restores and applies it. A stored level that no button or
// level has is taken to the nearest one, with one line.
TEST_F(MenuTest, QualityIsAppliedStoredAndRestored) {
  Enter();
  Obj("Canvas/Settings").SetActive(true);
  Tap("Settings/Quality 2");
  EXPECT_EQ(engine::QualitySettings::level(), 2);
  EXPECT_EQ(Int("quality"), 2);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(PictureOf("Canvas/Settings/Quality " + std::to_string(i)), i == 2 ? Menu().spr_on.get() : Menu().spr_off.get())
        << i;

  engine::QualitySettings::SetLevel(0);
  Enter();
  EXPECT_EQ(engine::QualitySettings::level(), 2);
  EXPECT_EQ(PictureOf("Canvas/Settings/Quality 2"), Menu().spr_on.get());

  struct Case {
    int stored, used;
  } cases[] = {{7, 3}, {-3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    e->prefs().SetInt("quality", c.stored);
    log.Clear();
    Enter();
    EXPECT_EQ(engine::QualitySettings::level(), c.used);
    EXPECT_EQ(PictureOf("Canvas/Settings/Quality " + std::to_string(c.used)), Menu().spr_on.get());
    EXPECT_EQ(log.Count(fmt::format("UiManager: stored \"quality\" {} is outside 0 to 3; using {}", c.stored, c.used)),
              1u);
  }
}

// Every value the slider passes through is stored and shown; the slider
// never clicks.
TEST_F(MenuTest, TheAgeSliderStoresEachValueWithoutAClick) {
  Enter();
  auto& slider = *Obj("Canvas/Settings/Age").GetComponent<engine::Slider>();
  for (float age : {13.f, 14.f, 15.f, 40.f, 99.f}) {
    slider.SetValue(age);
    EXPECT_FLOAT_EQ(e->prefs().GetFloat("age"), age);
    EXPECT_EQ(TextOf(*this, "Canvas/Settings/Age Label"), fmt::format("{}", static_cast<int>(age)));
  }
  EXPECT_EQ(Clicks(), 0);
}

// Profile 3 chosen: only its mark shows, both profile images take its
// picture, and the next entry shows the same. A stored choice past the list
// is taken to the last one.
TEST_F(MenuTest, TheProfileChoiceIsShownStoredAndRestored) {
  Enter();
  Obj("Canvas/Settings").SetActive(true);
  Tap("Settings/Profile 3");
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(Int("profileNumber"), 3);
  auto expectProfile3 = [&] {
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Obj("Canvas/Settings/Profile " + std::to_string(i) + "/Mark").activeSelf(), i == 3) << i;
    const engine::Picture* picture = PictureOf("Canvas/Settings/Profile 3/Picture");
    EXPECT_NE(picture, PictureOf("Canvas/Settings/Profile 0/Picture"));
    EXPECT_EQ(PictureOf("Canvas/Settings/Main Profile"), picture);
    EXPECT_EQ(PictureOf("Canvas/Main Menu/Profile"), picture);
  };
  expectProfile3();
  Enter();
  expectProfile3();

  e->prefs().SetInt("profileNumber", 9);
  log.Clear();
  Enter();
  expectProfile3();
  EXPECT_TRUE(log.Contains("UiManager: stored \"profileNumber\" 9 is outside 0 to 3; using 3"));
}

// Levels up to "unlockLevels" show the unlocked look and take presses; the
// rest keep the locked look and the scene's flag. The mark follows
// "SelectedLevel"; one outside the buttons marks level 0 and is stored so.
TEST_F(MenuTest, UnlockStatesAndTheCurrentLevelMark) {
  struct Case {
    const char* what;
    int unlock;
    int selected;
    int unlocked;  // levels 0 .. unlocked-1 are playable
    int mark;
  } cases[] = {{"fresh", 0, 0, 1, 0}, {"two", 2, 2, 3, 2}, {"all", 4, 0, 4, 0}, {"stored level past the list", 1, 7, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e->prefs().SetInt("unlockLevels", c.unlock);
    e->prefs().SetInt("SelectedLevel", c.selected);
    Enter();
    for (int i = 0; i < 4; ++i) {
      const std::string level = kLevels[i];
      const bool open = i < c.unlocked;
      EXPECT_EQ(Obj(level + "/Looks/Unlocked").activeSelf(), open) << i;
      EXPECT_EQ(Obj(level + "/Looks/Locked").activeSelf(), !open) << i;
      EXPECT_EQ(ButtonOf(level).interactable, open) << i;
      EXPECT_EQ(Obj(level + "/Current").activeSelf(), i == c.mark) << i;
    }
    EXPECT_EQ(Int("SelectedLevel"), c.mark);
  }
}

struct ChapterTest : MenuTest {
  // Play, then a difficulty: the chapter screen with chapter 0 on show.
  void OpenChapters() {
    Enter();
    Tap("Main Menu/Play");
    e->Advance(1.1);
    Tap("Levels/Difficulty/Hard");
    ASSERT_TRUE(Shown("Canvas/Levels/Chapters"));
    ASSERT_FALSE(Shown("Canvas/Levels/Difficulty"));
    Clicks();
  }
  bool ArrowsTakePresses() {
    return ButtonOf("Canvas/Levels/Chapters/Next").IsInteractable() &&
           ButtonOf("Canvas/Levels/Chapters/Previous").IsInteractable();
  }
  // Which chapter panels and task panels show, as "chapter/task" flags.
  std::string OnShow() {
    std::string s;
    for (const char* c : {"Chapter 1", "Chapter 2", "Chapter 3"}) s += Shown("Canvas/Levels/Chapters/" + std::string(c)) ? '1' : '0';
    s += '/';
    for (const char* t : {"Task 1", "Task 2"}) s += Shown("Canvas/Levels/Chapters/" + std::string(t)) ? '1' : '0';
    return s;
  }
};

// A press blocks both arrows for 1.2 s of game time and turns the page at
// the end; at either end it only blocks. The third chapter has no task
// panel: paging to it and away shows and hides its panel alone.
TEST_F(ChapterTest, ArrowsAtBothEndsQuickPressesAndAChapterWithoutTasks) {
  OpenChapters();
  EXPECT_EQ(OnShow(), "100/10");
  Tap("Levels/Chapters/Previous");
  EXPECT_EQ(Clicks(), 1);
  EXPECT_FALSE(ArrowsTakePresses());
  e->Advance(1.1);
  EXPECT_FALSE(ArrowsTakePresses());
  e->Advance(0.15);
  EXPECT_TRUE(ArrowsTakePresses());
  EXPECT_EQ(OnShow(), "100/10") << "left of the first chapter";

  Tap("Levels/Chapters/Next");
  Tap("Levels/Chapters/Next");  // blocked: no second page turn
  EXPECT_EQ(Clicks(), 1);
  e->Advance(1.25);
  EXPECT_EQ(OnShow(), "010/01");
  Tap("Levels/Chapters/Next");
  e->Advance(1.25);
  EXPECT_EQ(OnShow(), "001/00") << "the chapter without a task panel";
  Tap("Levels/Chapters/Next");
  e->Advance(0.5);
  EXPECT_FALSE(ArrowsTakePresses());
  e->Advance(0.75);
  EXPECT_TRUE(ArrowsTakePresses());
  EXPECT_EQ(OnShow(), "001/00") << "right of the last chapter";
  Tap("Levels/Chapters/Previous");
  e->Advance(1.25);
  EXPECT_EQ(OnShow(), "010/01");
}

// A level button blocks itself, clicks, stores its level and starts the
// loading screen, with the fader on its screen 6; a second press cannot
// start a second load. Six seconds of real time later the gameplay scene is on.
TEST_F(ChapterTest, ALevelButtonStartsItsLevelOnce) {
  e->prefs().SetInt("unlockLevels", 1);
  OpenChapters();
  Tap("Levels/Chapters/Chapter 1/Level 2");
  EXPECT_EQ(Clicks(), 1);
  EXPECT_FALSE(ButtonOf("Canvas/Levels/Chapters/Chapter 1/Level 2").interactable);
  EXPECT_EQ(Int("SelectedLevel"), 1);
  EXPECT_TRUE(Shown("Canvas/Loading"));
  Tap("Levels/Chapters/Chapter 1/Level 2");
  EXPECT_EQ(Clicks(), 0);
  e->Advance(1.1);
  EXPECT_FLOAT_EQ(Obj("Canvas/Cover").GetComponent<engine::UiGroup>()->opacity, 1.f);
  const int loads = e->scenes().loadRequests();
  engine::Time::SetTimeScale(0);  // the bar fills on real time
  e->Advance(5.0);
  EXPECT_EQ(e->scenes().activeSceneName(), "Gameplay");
  EXPECT_EQ(e->scenes().loadRequests(), loads + 1);
}

// After a completion advanced "SelectedLevel", Fake starts that level
// without a level button and leaves the store as it was.
TEST_F(MenuTest, FakeAfterACompletionStartsTheStoredLevel) {
  e->prefs().SetInt("unlockLevels", 2);
  e->prefs().SetInt("SelectedLevel", 2);
  Enter();
  Menu().Fake();
  EXPECT_EQ(Clicks(), 1);
  EXPECT_TRUE(Shown("Canvas/Loading"));
  e->Advance(6.1);
  EXPECT_EQ(e->scenes().activeSceneName(), "Gameplay");
  EXPECT_EQ(Int("SelectedLevel"), 2);
}

// The title names the screen on show, again each time it is shown. Outside
// the menu the hook waits for ever and writes nothing, even once the old
// menu's controller is gone.
TEST_F(MenuTest, TheTitleHookNamesTheScreenAndWaitsOutsideTheMenu) {
  Enter();
  Obj("Canvas/Settings").SetActive(true);
  e->Frames(1);
  EXPECT_EQ(TextOf(*this, "Canvas/Title"), "Settings");
  Obj("Canvas/Levels/Chapters").SetActive(true);
  e->Frames(1);
  EXPECT_EQ(TextOf(*this, "Canvas/Title"), "Chapters");
  Obj("Canvas/Settings").SetActive(false);
  Obj("Canvas/Settings").SetActive(true);
  e->Frames(1);
  EXPECT_EQ(TextOf(*this, "Canvas/Title"), "Settings");

  log.Clear();
  LoadScene("Elsewhere");
  e->Advance(3);
  EXPECT_FALSE(hushaby::UiManager::instance);
  EXPECT_TRUE(Shown("Pause Screen"));
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{});
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning), std::vector<std::string>{});
}

// The links open the build's addresses and the bound one unchanged; one the
// opener would misread is refused and the menu goes on. Exit: no hides the
// confirmation, yes quits.
TEST_F(MenuTest, LinksExitAndARefusedAddress) {
  Enter();
  engine::DeviceServices& device = engine::DeviceServices::Current();
  Tap("Main Menu/More Games");
  EXPECT_EQ(device.openedAddresses(), std::vector<std::string>{}) << "a leading dash is refused";
  EXPECT_EQ(Clicks(), 1);
  Tap("Main Menu/Rate Us");
  Tap("Main Menu/Privacy");
  Menu().OnMoreGames("https://hushaby.example.com/more?from=menu&x=1 2");
  const nlohmann::json& build = e->buildSettings();
  EXPECT_EQ(device.openedAddresses(),
            (std::vector<std::string>{build["storePageAddress"], build["privacyPolicyAddress"],
                                      "https://hushaby.example.com/more?from=menu&x=1 2"}));
  EXPECT_EQ(Clicks(), 3);
  Tap("Main Menu/Play");
  e->Advance(1.1);
  EXPECT_FLOAT_EQ(Obj("Canvas/Levels").GetComponent<engine::UiGroup>()->opacity, 1.f) << "the menu still works";
  EXPECT_EQ(Clicks(), 1);

  Obj("Canvas/Exit").SetActive(true);
  Tap("Exit/No");
  EXPECT_FALSE(Shown("Canvas/Exit"));
  EXPECT_FALSE(device.quitRequested());
  Obj("Canvas/Exit").SetActive(true);
  Tap("Exit/Yes");
  EXPECT_TRUE(device.quitRequested());
  EXPECT_EQ(Clicks(), 2);
}

// With the facade the entry asks for the app-open ad (not ready here: it is
// loaded and the menu banner shown instead) and the MREC requests reach the
// service; without it every request is skipped and nothing fails.
TEST_F(MenuTest, AdRequestsGoThroughTheFacadeWhenThereIsOne) {
  Enter();
  Menu().ShowInterAd();
  Menu().ShowMrecAd();
  Menu().HideMrecAd();
  EXPECT_EQ(Clicks(), 0);

  LoadScene("Facade");
  RecordAdCalls();
  Enter();
  EXPECT_EQ(recorded->Of("Load APPOPEN open-1").size(), 1u);
  EXPECT_EQ(recorded->Of("ShowBanner menu-banner").size(), 1u);
  recorded->calls.clear();
  Menu().ShowMrecAd();
  Menu().HideMrecAd();
  EXPECT_EQ(recorded->Of("ShowMRec mrec-1").size(), 1u);
  EXPECT_EQ(recorded->Of("HideMRec mrec-1").size(), 1u);
  EXPECT_EQ(Clicks(), 0);
}

}  // namespace
