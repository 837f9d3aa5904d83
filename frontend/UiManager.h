#pragma once
// The main menu's controller. On its first frame it restores the stored
// settings into the menu's controls, builds the level buttons from the stored
// progress and asks the ad facade for the app-open ad; its handlers are bound
// to the menu's buttons, slider and toggles: level and chapter selection,
// settings and profile, exit, the outside links and three ad requests.
//
// Every handler clicks (on its own audio source, while "Sound" reads exactly
// 1) before its effect, except OnSelectLevel, which first blocks the pressed
// button, and OnAgeChange and the three ad requests, which never click.
//
// Required scene structure: the controller's object carries an audio source
// (the clicks) and has at least two children, each with an audio source: the
// menu's own audio, whose volume follows the sound setting. A level button has
// a button on its own object, the unlocked look at child 0/child 0, the locked
// look at child 0/child 1 and the current-level mark at child 2. A profile
// choice has its selection mark at child 0 and an image with its picture at
// child 1.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gameplay/Loading_Ombrix.h"

namespace hushaby {

class UiManager : public engine::Component {
 public:
  static engine::Ref<UiManager> instance;
  engine::Ref<engine::Text> txt_screenTitle;

 private:
  engine::Ref<engine::AudioSource> myAudioSource;

 public:
  std::shared_ptr<engine::AudioClip> buttonSound;
  std::vector<engine::Ref<engine::SceneObject>> ary_Levels;  // by level index
  engine::Ref<Loading_Ombrix> loadingManager;
  engine::Ref<engine::SceneObject> scr_mainMenu;
  engine::Ref<engine::SceneObject> scr_chapterSelection;
  engine::Ref<engine::SceneObject> scr_difficultySelection;
  engine::Ref<engine::SceneObject> scr_settings;
  engine::Ref<engine::SceneObject> scr_ageSelection;
  std::vector<engine::Ref<engine::SceneObject>> ary_chapterButtons;  // one panel per chapter
  std::vector<engine::Ref<engine::SceneObject>> ary_chaptersTask;    // may be shorter
  std::shared_ptr<engine::Picture> spr_on;
  std::shared_ptr<engine::Picture> spr_off;
  engine::Ref<engine::Image> btn_soundOff;
  engine::Ref<engine::Image> btn_soundOn;
  engine::Ref<engine::SceneObject> exitScreen;
  engine::Ref<engine::Button> btn_nextChapter;
  engine::Ref<engine::Button> btn_previousChapter;
  std::vector<engine::Ref<engine::Image>> ary_qualityButtons;  // by quality level

 private:
  int chIndex = 0;

 public:
  engine::Ref<engine::Slider> ageSlider;
  engine::Ref<engine::Text> txt_age;
  engine::Ref<engine::Text> txt_coins;
  std::vector<engine::Ref<engine::SceneObject>> ary_profileImgs;
  engine::Ref<engine::Image> img_mainProfile;
  engine::Ref<engine::Image> img_MMProfile;

  void PlayButtonSound();
  void OnMMPlay();
  void OnExitYes();
  void OnExitNo();
  void OnRateUs();
  void OnMoreGames(const std::string& link);
  void OnPrivacy();
  void ShowInterAd();
  void ShowMrecAd();
  void HideMrecAd();

  void InitLevelSelection();
  void OnSelectDifficulty();
  void OnNextChapter(bool isRight);
  void OnSelectLevel(int val);
  // Starts the gameplay scene on the stored level.
  void Fake();
  // The stored "SelectedLevel".
  int selectedLevelPref() const;
  void selectedLevelPref(int value);
  // The stored "selectedChapter"; nothing in the menu uses it.
  int selectedChapterPref() const;
  void selectedChapterPref(int value);

  void OnSoundOn();
  void OnSoundOff();
  void OnQuailtyChange(int val);
  void OnAgeChange();
  void OnChangeProfile(int index);

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine WaitLeftRight(bool isRight);

  void RestoreQuality();
  void RestoreSound();
  void OpenAgeSelectionOnFirstEntry();
  void ShowCoins();
  void RestoreAge();
  void RestoreProfile();
  void RequestAppOpenAd();

  void ShowSound(bool on);
  void ShowQuality(int level);
  void ShowAge();
  void ShowProfile(int index);
  void StartGameplay();
  void ShowChapter(int index, bool shown);
  void OpenSetting(const char* key);
};

}  // namespace hushaby
