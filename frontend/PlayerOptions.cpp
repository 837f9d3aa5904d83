/*
 * Keeps the captions, inverted look and look sensitivity settings in the engine's preferences, and
 * turns sounds from the audio record into a caption line. Start restores the slider, applies the
 * look settings and marks the sounds already recorded as heard. The change handlers write the
 * preference first, then refresh the labels, and for look settings the controller, through the
 * getters, so what is shown and applied follows the stored value. Update reads the record on from
 * the mark and clears a caption whose time is up.
 */
#include "frontend/PlayerOptions.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"

namespace hushaby {
namespace {

// Every scare and baby sound the player should be able to read.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kCaptions = {{
    {"audio/baby_cry", "[the baby cries]"},
    {"audio/baby_happy", "[the baby laughs]"},
    {"audio/baby_laugh", "[the baby laughs]"},
    {"audio/door_open", "[a door creaks open]"},
    {"audio/door_close", "[a door bangs shut]"},
    {"audio/cabin_open", "[a cabinet creaks open]"},
    {"audio/cabin_close", "[a cabinet shuts]"},
    {"audio/light_dim", "[the light buzzes and dies down]"},
    {"audio/ghost_voices", "[ghostly whispers]"},
    {"audio/ghost_appear", "[something is coming]"},
    {"audio/ghost_attack", "[the ghost shrieks]"},
    {"audio/heartbeat", "[a heartbeat]"},
    {"audio/toy_music", "[a music box plays]"},
    {"audio/drop_1", "[something falls]"},
    {"audio/drop_2", "[something falls]"},
    {"audio/drop_3", "[something falls]"},
}};

const char* OnOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

bool PlayerOptions::CaptionsOn() {
  auto& prefs = engine::Prefs();
  // Captions count as on until the player has stored a choice.
  return !prefs.HasKey(captions) || prefs.GetInt(captions) != 0;
}

float PlayerOptions::LookSensitivity() {
  auto& prefs = engine::Prefs();
  if (!prefs.HasKey(lookSensitivity)) return 1.f;
  // The limits are applied on reading, so a stored value outside them still gives a usable factor.
  return std::clamp(prefs.GetFloat(lookSensitivity), kMinLook, kMaxLook);
}

bool PlayerOptions::InvertLook() { return engine::Prefs().GetInt(invertLook) != 0; }

std::string_view PlayerOptions::CaptionOf(std::string_view clip) {
  for (const auto& [path, caption] : kCaptions)
    if (path == clip) return caption;
  return {};
}

void PlayerOptions::Start() {
  // Taken before ApplyLook changes the controller, since every later factor multiplies this base
  // and not the last result: a base of 2 at 1.5 gives 3, and then at 1.0 gives 2 again.
  if (controller) baseLook_ = controller->lookSensitivity;
  if (lookSlider) {
    const float stored = LookSensitivity();
    // While set, OnLookSensitivityChange returns at once, so changes the slider reports during its
    // set-up can't overwrite the stored preference.
    restoring_ = true;
    lookSlider->SetMinValue(kMinLook);
    lookSlider->SetMaxValue(kMaxLook);
    lookSlider->SetValue(stored);
    restoring_ = false;
  }
  ShowValues();
  ApplyLook();
  if (txt_caption) txt_caption->SetText("");
  // Sounds from before this scene were captioned by its predecessor, if at all.
  if (auto* audio = engine::Engine::Current().Get<engine::AudioSystem>(); audio && !audio->record().empty()) {
    lastHeard_ = audio->record().back().time;
    heardAtLast_ = 0;
    // Time alone can't mark the place, as several sounds may share one. If the record ends with
    // two entries at 5.0, the mark is 5.0 and 2, and a third at 5.0 still counts as new.
    for (const auto& played : audio->record()) heardAtLast_ += played.time == lastHeard_ ? 1 : 0;
  }
}

void PlayerOptions::Update() {
  ReadNewSounds();
  if (txt_caption && captionEnds_ >= 0.0 && engine::Time::realtimeSinceStartup() >= captionEnds_) {
    txt_caption->SetText("");
    // A negative end time means no caption is waiting to be cleared.
    captionEnds_ = -1.0;
  }
}

void PlayerOptions::OnCaptionsToggle() {
  engine::Prefs().SetInt(captions, CaptionsOn() ? 0 : 1);
  if (!CaptionsOn() && txt_caption) txt_caption->SetText("");
  ShowValues();
}

void PlayerOptions::OnInvertLookToggle() {
  engine::Prefs().SetInt(invertLook, InvertLook() ? 0 : 1);
  ShowValues();
  ApplyLook();
}

void PlayerOptions::OnLookSensitivityChange() {
  if (!lookSlider || restoring_) return;
  engine::Prefs().SetFloat(lookSensitivity, lookSlider->value());
  ShowValues();
  ApplyLook();
}

void PlayerOptions::ShowValues() {
  if (txt_captions) txt_captions->SetText(OnOff(CaptionsOn()));
  if (txt_invertLook) txt_invertLook->SetText(OnOff(InvertLook()));
  if (txt_look) txt_look->SetText(fmt::format("{:.1f}x", LookSensitivity()));
}

void PlayerOptions::ApplyLook() {
  if (!controller) return;
  controller->lookSensitivity = baseLook_ * LookSensitivity();
  controller->invertPitch = InvertLook();
}

// The audio record lists every sound started; the newest captioned one since
// the last frame takes the line.
void PlayerOptions::ReadNewSounds() {
  auto* audio = engine::Engine::Current().Get<engine::AudioSystem>();
  if (!audio || !txt_caption) return;
  const auto& record = audio->record();
  std::string_view newest;
  size_t atTime = 0;
  for (const auto& played : record) {
    if (played.time < lastHeard_) continue;
    // Skips as many entries at the marked time as were already heard. This must come before the
    // Stop test, because the count includes stops too.
    if (played.time == lastHeard_ && atTime++ < heardAtLast_) continue;
    if (played.event == engine::AudioSystem::Event::Stop) continue;
    if (std::string_view c = CaptionOf(played.clip); !c.empty()) newest = c;
  }
  if (!record.empty()) {
    const double last = record.back().time;
    size_t count = 0;
    for (auto it = record.rbegin(); it != record.rend() && it->time == last; ++it) ++count;
    // While the newest time stays the same the count can only grow; a new time starts it afresh.
    heardAtLast_ = last == lastHeard_ ? std::max(heardAtLast_, count) : count;
    lastHeard_ = last;
  }
  // The mark has moved on by now, so sounds played while captions are off don't show up when they
  // are turned on again.
  if (newest.empty() || !CaptionsOn()) return;
  txt_caption->SetText(std::string(newest));
  captionEnds_ = engine::Time::realtimeSinceStartup() + captionSeconds;
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::PlayerOptions, "PlayerOptions", engine::Component) {
  using hushaby::PlayerOptions;
  t.Field("txt_captions", &PlayerOptions::txt_captions, "\"On\" or \"Off\" on the captions toggle");
  t.Field("txt_invertLook", &PlayerOptions::txt_invertLook, "\"On\" or \"Off\" on the invert-look toggle");
  t.Field("lookSlider", &PlayerOptions::lookSlider, "the look sensitivity, 0.25 to 3 times the player's own");
  t.Field("txt_look", &PlayerOptions::txt_look, "the look sensitivity as \"1.5x\"");
  t.Field("txt_caption", &PlayerOptions::txt_caption, "the caption line at the bottom of the screen");
  t.Field("controller", &PlayerOptions::controller, "the player the look settings apply to, where there is one");
  t.Field("captionSeconds", &PlayerOptions::captionSeconds, "how long a caption stays, in real seconds");
  t.Op("OnCaptionsToggle", &PlayerOptions::OnCaptionsToggle);
  t.Op("OnInvertLookToggle", &PlayerOptions::OnInvertLookToggle);
  t.Op("OnLookSensitivityChange", &PlayerOptions::OnLookSensitivityChange);
}
