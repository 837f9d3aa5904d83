/*
 * Runs the main menu: it puts the stored preferences on the controls when the scene starts and
 * then answers the buttons and sliders. Awake publishes the instance, and Start restores the parts
 * in an order that matters for the age, which is stored on the first entry before it is read back.
 * The settings handlers change what is shown and write the same preference that Start reads next
 * time. Choosing a level stores its index and goes through StartGameplay, which starts the timed
 * load and covers it with the fader. Missing children and out-of-range indexes are logged, and
 * that step is skipped or corrected.
 */
#include "frontend/UiManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/device/Device.h"
#include "engine/render/Quality.h"
#include "gameplay/SharedPrefs.h"
#include "interaction/ScreenFader.h"
#include "monetisation/AdManager.h"

namespace hushaby {
namespace {

// Keys that only the menu reads and writes.
constexpr std::string_view kIsFirstTime = "isFirstTime";
constexpr std::string_view kAge = "age";
constexpr std::string_view kProfileNumber = "profileNumber";
constexpr std::string_view kAppOpen = "AppOpen";

// Stored on the first entry, before RestoreAge runs, so the slider and its text start at 12.
constexpr float kFirstAge = 12.f;
constexpr float kLoadingSeconds = 6.f;
// Counted by WaitForSeconds from the press of an arrow; the page turns when this time is over, not
// at its start.
constexpr float kArrowBlockSeconds = 1.2f;
// The menu's fader screen that covers the level start.
constexpr int kLoadingScreenIndex = 6;
// The build settings the link buttons open.
constexpr const char* kStorePageSetting = "storePageAddress";
constexpr const char* kPrivacyPolicySetting = "privacyPolicyAddress";

engine::PreferenceStore& Store() { return engine::Prefs(); }

// A child the menu's structure calls for; a missing one is logged, and the
// caller leaves that part alone.
engine::SceneObject* ChildOf(engine::SceneObject* parent, int index) {
  // A null parent passes through without a log line, so lookups can be nested: when an entry lacks
  // child 0, the lookups below it stay quiet and the log gets one line for the real gap.
  if (!parent) return nullptr;
  engine::SceneObject* child = parent->child(index);
  if (!child) engine::Log::Info(fmt::format("UiManager: '{}' has no child {}", parent->path(), index));
  return child;
}

// Accepts null, so the result of ChildOf can be handed straight in.
void SetShown(engine::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetVolumeOf(engine::SceneObject* object, float volume) {
  if (!object) return;
  if (auto* source = object->GetComponent<engine::AudioSource>()) {
    source->SetVolume(volume);
  } else {
    engine::Log::Info(fmt::format("UiManager: '{}' has no audio source", object->path()));
  }
}

// `index` if it lies in 0..count-1, else the nearest end, with one line
// saying so; -1 when there is nothing to choose from.
int ClampStored(std::string_view key, int index, int count) {
  // Tested first because std::clamp needs its lower bound not above its upper one, and a count of
  // 0 would give 0 and -1.
  if (count <= 0) return -1;
  // With a count of 3, a stored 7 becomes 2 and a stored -4 becomes 0. The preference itself is
  // not rewritten here.
  const int clamped = std::clamp(index, 0, count - 1);
  if (clamped != index)
    engine::Log::Info(fmt::format("UiManager: stored \"{}\" {} is outside 0 to {}; using {}", key, index, count - 1,
                                  clamped));
  return clamped;
}

// For indexes that come from a button: unlike ClampStored it refuses a bad one instead of moving
// it to the nearest end. With an empty list every index is refused. Callers must return on false
// before they index the list.
bool InList(int index, size_t count, const char* what) {
  if (index >= 0 && static_cast<size_t>(index) < count) return true;
  engine::Log::Info(fmt::format("UiManager: {} {} is outside 0 to {}", what, index, static_cast<int>(count) - 1));
  return false;
}

// 12 shows as "12", 12.5 as "12.5".
std::string AgeText(float age) {
  // The limit keeps the cast within long, which may be only 32 bits wide and then ends at
  // 2147483647. Larger values, infinities and NaN fail the test and take the general format below.
  if (std::nearbyint(age) == age && std::abs(age) < 1e9f) return fmt::format("{}", static_cast<long>(age));
  return fmt::format("{}", age);
}

}  // namespace

engine::Ref<UiManager> UiManager::instance;

// Published this early because screens wait for the instance before they write their title through
// it.
void UiManager::Awake() {
  instance = this;
  myAudioSource.SetLabel("UiManager.myAudioSource");
}

// ---------------------------------------------------------------- entry

void UiManager::Start() {
  // The gameplay scene may have left the game paused.
  engine::Time::SetTimeScale(1.f);
  engine::Time::SetTargetFrameRate(60);
  // Needed before the first click, since PlayButtonSound plays on this source.
  myAudioSource = GetComponent<engine::AudioSource>();
  InitLevelSelection();
  RestoreQuality();
  RestoreSound();
  // Has to come before RestoreAge: on the first entry it stores the age that RestoreAge then
  // reads.
  OpenAgeSelectionOnFirstEntry();
  ShowCoins();
  RestoreAge();
  RestoreProfile();
  RequestAppOpenAd();
}

// The quality levels are also the quality buttons: a stored level outside
// either is taken to the nearest one both have.
void UiManager::RestoreQuality() {
  // With 6 levels and 3 buttons the count is 3, so a stored 5 is taken to 2. If either list is
  // empty the count is 0, ClampStored gives -1 and the quality is left as it is.
  const int count = std::min(static_cast<int>(engine::QualitySettings::levels().size()),
                             static_cast<int>(ary_qualityButtons.size()));
  const int level = ClampStored(SharedPrefs::quality, Store().GetInt(SharedPrefs::quality), count);
  if (level < 0) return;
  engine::QualitySettings::SetLevel(level, true);
  // Only the chosen button is painted; the others keep the picture the scene gave them, whereas
  // ShowQuality repaints them all.
  ary_qualityButtons[static_cast<size_t>(level)]->picture = spr_on;
}

// Shows the setting without writing it back or playing a click.
void UiManager::RestoreSound() { ShowSound(Store().GetInt(SharedPrefs::sound) != 0); }

void UiManager::OpenAgeSelectionOnFirstEntry() {
  // Relies on an unset key reading as 0. The flag is written straight away, so the age screen
  // opens once even if the player leaves it without choosing.
  if (Store().GetInt(kIsFirstTime) != 0) return;
  Store().SetInt(kIsFirstTime, 1);
  scr_ageSelection->SetActive(true);
  Store().SetFloat(kAge, kFirstAge);
}

void UiManager::ShowCoins() { txt_coins->SetText(fmt::format("{}", Store().GetInt(SharedPrefs::playerCoins))); }

void UiManager::RestoreAge() {
  ageSlider->SetValue(Store().GetFloat(kAge));
  // Taken from the store, whereas ShowAge reads the slider, because here the stored number is the
  // source and the slider follows it.
  txt_age->SetText(AgeText(Store().GetFloat(kAge)));
}

void UiManager::RestoreProfile() {
  const int index = ClampStored(kProfileNumber, Store().GetInt(kProfileNumber), static_cast<int>(ary_profileImgs.size()));
  if (index < 0) return;
  // Marks the stored choice without clearing the other marks, so it counts on the scene starting
  // with them hidden; OnChangeProfile clears them all first.
  SetShown(ChildOf(ary_profileImgs[static_cast<size_t>(index)].get(), 0), true);
  ShowProfile(index);
}

void UiManager::RequestAppOpenAd() {
  // A non-zero "AppOpen" suppresses the request, and so does having no ad manager.
  if (Store().GetInt(kAppOpen) == 0 && AdManager::Instance) AdManager::Instance->Applovin_Show_AppOpen_Ad();
}

// ---------------------------------------------------------------- clicks, exit, links, ads

void UiManager::PlayButtonSound() {
  // The setting is read at each click, so handlers that change it decide by their order whether
  // their own click is heard.
  if (Store().GetInt(SharedPrefs::sound) == 1) myAudioSource->PlayOneShot(buttonSound);
}

void UiManager::OnMMPlay() { PlayButtonSound(); }

void UiManager::OnExitYes() {
  PlayButtonSound();
  engine::Device::Quit();
}

void UiManager::OnExitNo() {
  PlayButtonSound();
  exitScreen->SetActive(false);
}

void UiManager::OnRateUs() {
  PlayButtonSound();
  OpenSetting(kStorePageSetting);
}

// The address comes from the caller, unlike the other two link buttons, which read theirs from the
// build settings.
void UiManager::OnMoreGames(const std::string& link) {
  PlayButtonSound();
  engine::Device::OpenURL(link);
}

void UiManager::OnPrivacy() {
  PlayButtonSound();
  OpenSetting(kPrivacyPolicySetting);
}

// An address the opener refuses is logged there; the menu goes on.
void UiManager::OpenSetting(const char* key) {
  const nlohmann::json& build = engine::Engine::Current().buildSettings();
  const auto address = build.find(key);
  // The type is tested before the value is read, because get<std::string>() throws on a JSON value
  // that is not a string.
  if (address == build.end() || !address->is_string()) {
    engine::Log::Info(fmt::format("UiManager: build setting \"{}\" is missing or not a string", key));
    return;
  }
  engine::Device::OpenURL(address->get<std::string>());
}

// Like the two methods below, does nothing when there is no ad manager, so the menu also works
// without ads.
void UiManager::ShowInterAd() {
  if (AdManager::Instance) AdManager::Instance->Applovin_Show_Intertial_Ad();
}

void UiManager::ShowMrecAd() {
  if (AdManager::Instance) AdManager::Instance->Applovin_Show_MREC_Ad();
}

void UiManager::HideMrecAd() {
  if (AdManager::Instance) AdManager::Instance->Applovin_Hide_MREC_Ad();
}

// ---------------------------------------------------------------- level selection

void UiManager::InitLevelSelection() {
  // Each entry is expected to hold its looks in child 0, with the unlocked look as that child's
  // child 0 and the locked one as its child 1, and the selection mark in its own child 2. An empty
  // slot in the list is passed over but still uses up its index, so the later levels keep their
  // numbers.
  for (size_t i = 0; i < ary_Levels.size(); ++i) {
    engine::SceneObject* entry = ary_Levels[i].get();
    if (!entry) continue;
    engine::SceneObject* looks = ChildOf(entry, 0);
    // The stored number is the highest open index, not a count: 2 opens levels 0, 1 and 2, and 0
    // still opens level 0.
    const bool locked = static_cast<int>(i) > Store().GetInt(SharedPrefs::unlockLevels);
    SetShown(ChildOf(looks, 0), !locked);
    SetShown(ChildOf(looks, 1), locked);
    // A locked button is not touched, so it stays as interactable or blocked as the scene set it.
    if (locked) continue;
    if (auto* button = entry->GetComponent<engine::Button>()) button->SetInteractable(true);
  }
  // Without levels there is nothing to mark, and size() - 1 in the message below would wrap round
  // to a huge number.
  if (ary_Levels.empty()) return;
  int current = selectedLevelPref();
  if (current < 0 || current >= static_cast<int>(ary_Levels.size())) {
    // Written back, as the gameplay scene does, so that both agree.
    engine::Log::Info(fmt::format("UiManager: stored SelectedLevel {} is not a level (0 to {}); marking level 0",
                                  current, ary_Levels.size() - 1));
    current = 0;
    selectedLevelPref(current);
  }
  // Only shows the mark and hides no other, so the marks must start hidden in the scene.
  SetShown(ChildOf(ary_Levels[static_cast<size_t>(current)].get(), 2), true);
}

// Every difficulty leads to the same chapters.
void UiManager::OnSelectDifficulty() {
  PlayButtonSound();
  scr_difficultySelection->SetActive(false);
  scr_chapterSelection->SetActive(true);
}

// Returns at once; the page turns later, inside the routine.
void UiManager::OnNextChapter(bool isRight) {
  PlayButtonSound();
  StartRoutine(WaitLeftRight(isRight));
}

// Both arrows stay blocked while a page turn waits, so two never overlap;
// at either end a press only blocks them.
engine::Routine UiManager::WaitLeftRight(bool isRight) {
  btn_nextChapter->SetInteractable(false);
  btn_previousChapter->SetInteractable(false);
  co_await engine::WaitForSeconds(kArrowBlockSeconds);
  // Unblocked before the end test, so that a press at the first or last chapter, which returns
  // just below, does not leave the arrows blocked.
  btn_nextChapter->SetInteractable(true);
  btn_previousChapter->SetInteractable(true);
  // Converted to int before the subtraction, so an empty list gives -1 rather than a huge unsigned
  // number, and the test below then stops a press to the right.
  const int last = static_cast<int>(ary_chapterButtons.size()) - 1;
  // With 3 panels last is 2: a right press at 2 or a left press at 0 stops here, while a right
  // press at 1 goes on to 2.
  if (isRight ? chIndex >= last : chIndex < 1) co_return;
  // The old panel is hidden while chIndex still names it; moving the index first would leave it on
  // the screen.
  ShowChapter(chIndex, false);
  chIndex += isRight ? 1 : -1;
  ShowChapter(chIndex, true);
}

// A chapter's task panel, where it has one, goes with its panel.
void UiManager::ShowChapter(int index, bool shown) {
  // Not range-checked: the caller has to pass an index within ary_chapterButtons, as WaitLeftRight
  // does with its end test.
  ary_chapterButtons[static_cast<size_t>(index)]->SetActive(shown);
  if (index < static_cast<int>(ary_chaptersTask.size())) ary_chaptersTask[static_cast<size_t>(index)]->SetActive(shown);
}

void UiManager::OnSelectLevel(int val) {
  // Must precede the lookups below, which index the list without a check.
  if (!InList(val, ary_Levels.size(), "level button")) return;
  // Blocked first: a second press cannot start a second load.
  if (auto* button = ary_Levels[static_cast<size_t>(val)]->GetComponent<engine::Button>())
    button->SetInteractable(false);
  PlayButtonSound();
  // Stored before the load starts, because the gameplay scene takes its level from this
  // preference.
  selectedLevelPref(val);
  StartGameplay();
}

// Starts the gameplay without choosing a level, so whatever index is already stored is the one
// played.
void UiManager::Fake() {
  PlayButtonSound();
  StartGameplay();
}

// The gameplay scene is loaded only when the bar is full, so the first active
// fader is still the menu's own.
void UiManager::StartGameplay() {
  // The load is started before the fader is looked up, so with no active fader only the cover is
  // lost and the game still starts.
  loadingManager->LoadScene("Gameplay", kLoadingSeconds);
  if (auto* fader = engine::Scenes().FindFirstActive<ScreenFader>()) {
    fader->SwitchScreen(kLoadingScreenIndex);
  } else {
    engine::Log::Info("UiManager: no active screen fader to show the loading screen");
  }
}

// These four go straight to the store and keep no copy, so a change made elsewhere is seen at the
// next read. None of them checks a range; OnSelectLevel and InitLevelSelection do that for the
// level.
int UiManager::selectedLevelPref() const { return Store().GetInt(SharedPrefs::selectedLevel); }
void UiManager::selectedLevelPref(int value) { Store().SetInt(SharedPrefs::selectedLevel, value); }
int UiManager::selectedChapterPref() const { return Store().GetInt(SharedPrefs::selectedChapter); }
void UiManager::selectedChapterPref(int value) { Store().SetInt(SharedPrefs::selectedChapter, value); }

// ---------------------------------------------------------------- settings and profile

// The click comes first, while "Sound" still holds the old setting: turning
// the sound on is silent, turning it off is heard.
void UiManager::OnSoundOn() {
  PlayButtonSound();
  ShowSound(true);
  Store().SetInt(SharedPrefs::sound, 1);
}

void UiManager::OnSoundOff() {
  PlayButtonSound();
  ShowSound(false);
  Store().SetInt(SharedPrefs::sound, 0);
}

// The toggles' pictures, then the volume of the menu's own audio.
void UiManager::ShowSound(bool on) {
  // The two toggles always show opposite pictures, so one flag drives both. The setting is not
  // stored here, which lets RestoreSound use this too.
  btn_soundOn->picture = on ? spr_on : spr_off;
  btn_soundOff->picture = on ? spr_off : spr_on;
  // The sources are looked for on the first two children of the manager's own object, so their
  // order in the scene matters. Muting by volume leaves them running.
  SetVolumeOf(ChildOf(&object(), 0), on ? 1.f : 0.f);
  SetVolumeOf(ChildOf(&object(), 1), on ? 1.f : 0.f);
}

void UiManager::OnQuailtyChange(int val) {
  PlayButtonSound();
  // The click has already played by now, so a refused button is still heard.
  if (!InList(val, ary_qualityButtons.size(), "quality button")) return;
  // A level the engine refuses is neither stored nor shown, so the picture and the preference stay
  // on the last one accepted.
  if (!engine::QualitySettings::SetLevel(val, true)) return;
  Store().SetInt(SharedPrefs::quality, val);
  ShowQuality(val);
}

// Clears every button before marking one, so exactly one is on. The level must lie within the
// list; OnQuailtyChange has checked it.
void UiManager::ShowQuality(int level) {
  for (const engine::Ref<engine::Image>& button : ary_qualityButtons) button->picture = spr_off;
  ary_qualityButtons[static_cast<size_t>(level)]->picture = spr_on;
}

// Fires on every slider movement, so it never clicks.
void UiManager::OnAgeChange() {
  // Written at each movement, so no separate confirmation is needed to keep the age.
  Store().SetFloat(kAge, ageSlider->value());
  ShowAge();
}

void UiManager::ShowAge() { txt_age->SetText(AgeText(ageSlider->value())); }

void UiManager::OnChangeProfile(int index) {
  PlayButtonSound();
  if (!InList(index, ary_profileImgs.size(), "profile choice")) return;
  // Clears all the marks first, so the previous choice need not be known and choosing the same one
  // again is harmless.
  for (const engine::Ref<engine::SceneObject>& choice : ary_profileImgs) SetShown(ChildOf(choice.get(), 0), false);
  SetShown(ChildOf(ary_profileImgs[static_cast<size_t>(index)].get(), 0), true);
  ShowProfile(index);
  Store().SetInt(kProfileNumber, index);
}

// Both profile images take the picture of the choice's child 1.
void UiManager::ShowProfile(int index) {
  // The index must already be within the list, which both callers see to.
  engine::SceneObject* holder = ChildOf(ary_profileImgs[static_cast<size_t>(index)].get(), 1);
  auto* image = holder ? holder->GetComponent<engine::Image>() : nullptr;
  if (!image) {
    // A missing child was logged by ChildOf, so only a child without an image is reported here. In
    // both cases the profile images keep the picture they had.
    if (holder) engine::Log::Info(fmt::format("UiManager: '{}' has no image", holder->path()));
    return;
  }
  img_mainProfile->picture = image->picture;
  img_MMProfile->picture = image->picture;
}

}  // namespace hushaby

// The strings are the names under which the members are registered, separate from the C++
// identifiers, so renaming a member does not change its string.
ENGINE_COMPONENT(hushaby::UiManager, "UiManager", engine::Component) {
  using hushaby::UiManager;
  t.Field("txt_screenTitle", &UiManager::txt_screenTitle, "the title of the screen on show");
  t.Field("buttonSound", &UiManager::buttonSound, "the click of every menu button");
  t.Field("ary_Levels", &UiManager::ary_Levels, "one level button per level index");
  t.Field("loadingManager", &UiManager::loadingManager, "the loading screen that starts the gameplay scene");
  t.Field("scr_mainMenu", &UiManager::scr_mainMenu, "the main screen");
  t.Field("scr_chapterSelection", &UiManager::scr_chapterSelection, "the chapter selection screen");
  t.Field("scr_difficultySelection", &UiManager::scr_difficultySelection, "the difficulty selection screen");
  t.Field("scr_settings", &UiManager::scr_settings, "the settings screen");
  t.Field("scr_ageSelection", &UiManager::scr_ageSelection, "the age screen, opened on the very first start only");
  t.Field("ary_chapterButtons", &UiManager::ary_chapterButtons, "one chapter panel per chapter");
  t.Field("ary_chaptersTask", &UiManager::ary_chaptersTask, "one task panel per chapter; may be shorter");
  t.Field("spr_on", &UiManager::spr_on, "the look of a toggle that is on or chosen");
  t.Field("spr_off", &UiManager::spr_off, "the look of a toggle that is off or not chosen");
  t.Field("btn_soundOff", &UiManager::btn_soundOff, "the sound-off toggle");
  t.Field("btn_soundOn", &UiManager::btn_soundOn, "the sound-on toggle");
  t.Field("exitScreen", &UiManager::exitScreen, "the exit confirmation screen");
  t.Field("btn_nextChapter", &UiManager::btn_nextChapter, "the chapter carousel's right arrow");
  t.Field("btn_previousChapter", &UiManager::btn_previousChapter, "the chapter carousel's left arrow");
  t.Field("ary_qualityButtons", &UiManager::ary_qualityButtons, "one button per quality level");
  t.Field("ageSlider", &UiManager::ageSlider, "the age slider");
  t.Field("txt_age", &UiManager::txt_age, "the age as a number");
  t.Field("txt_coins", &UiManager::txt_coins, "the coin count");
  t.Field("ary_profileImgs", &UiManager::ary_profileImgs,
          "the profile choices; child 0 the selection mark, child 1 the picture");
  t.Field("img_mainProfile", &UiManager::img_mainProfile, "shows the chosen profile picture");
  t.Field("img_MMProfile", &UiManager::img_MMProfile, "shows the chosen profile picture on the main screen too");
  t.Op("PlayButtonSound", &UiManager::PlayButtonSound);
  t.Op("OnMMPlay", &UiManager::OnMMPlay);
  t.Op("OnExitYes", &UiManager::OnExitYes);
  t.Op("OnExitNo", &UiManager::OnExitNo);
  t.Op("OnRateUs", &UiManager::OnRateUs);
  t.Op("OnMoreGames", &UiManager::OnMoreGames);
  t.Op("OnPrivacy", &UiManager::OnPrivacy);
  t.Op("ShowInterAd", &UiManager::ShowInterAd);
  t.Op("ShowMrecAd", &UiManager::ShowMrecAd);
  t.Op("HideMrecAd", &UiManager::HideMrecAd);
  t.Op("InitLevelSelection", &UiManager::InitLevelSelection);
  t.Op("OnSelectDifficulty", &UiManager::OnSelectDifficulty);
  t.Op("OnNextChapter", &UiManager::OnNextChapter);
  t.Op("OnSelectLevel", &UiManager::OnSelectLevel);
  t.Op("Fake", &UiManager::Fake);
  // The getter and the setter share one name, and the overload is picked by signature: no argument
  // reads the store, an int writes it.
  t.Property("selectedLevelPref", &UiManager::selectedLevelPref, &UiManager::selectedLevelPref,
             "the stored level index the gameplay scene plays");
  t.Property("selectedChapterPref", &UiManager::selectedChapterPref, &UiManager::selectedChapterPref,
             "the stored chapter index; nothing in the menu uses it");
  t.Op("OnSoundOn", &UiManager::OnSoundOn);
  t.Op("OnSoundOff", &UiManager::OnSoundOff);
  t.Op("OnQuailtyChange", &UiManager::OnQuailtyChange);
  t.Op("OnAgeChange", &UiManager::OnAgeChange);
  t.Op("OnChangeProfile", &UiManager::OnChangeProfile);
}
