#pragma once
// The player's own options, kept beside the menu's settings: captions for
// the scare and baby sounds, look sensitivity and inverted vertical look.
// Each is stored under its own preference key, and an absent key means the
// default ("captions" 1 = on, "lookSensitivity" 1.0, "invertLook" 0 = off).
//
// The same component serves the menu's settings screen and the gameplay
// scene's pause panel: on its first frame it shows the stored values on the
// controls it has, applies the look settings to `controller` when it has one,
// and from then on writes a caption line to `txt_caption` for every captioned
// sound that plays, for `captionSeconds` of real time (so captions stay
// readable while the game is frozen).
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/player/FirstPersonController.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace hushaby {

class PlayerOptions : public engine::Component {
 public:
  static constexpr std::string_view captions = "captions";
  static constexpr std::string_view lookSensitivity = "lookSensitivity";
  static constexpr std::string_view invertLook = "invertLook";
  static constexpr float kMinLook = 0.25f, kMaxLook = 3.f;

  engine::Ref<engine::Text> txt_captions;     // "On" / "Off" on the captions toggle
  engine::Ref<engine::Text> txt_invertLook;   // "On" / "Off" on the invert-look toggle
  engine::Ref<engine::Slider> lookSlider;     // look sensitivity, kMinLook..kMaxLook
  engine::Ref<engine::Text> txt_look;         // the sensitivity as "1.5x"
  engine::Ref<engine::Text> txt_caption;      // the caption line at the bottom of the screen
  engine::Ref<engine::FirstPersonController> controller;  // the player, where there is one
  float captionSeconds = 3.f;                 // how long a caption stays, real seconds

  // The stored values, defaults for absent keys.
  static bool CaptionsOn();
  static float LookSensitivity();
  static bool InvertLook();
  // The caption of a clip by its resource path ("audio/baby_cry"); empty
  // for sounds without one (footsteps, clicks, the background).
  static std::string_view CaptionOf(std::string_view clip);

  void OnCaptionsToggle();
  void OnInvertLookToggle();
  void OnLookSensitivityChange();

 protected:
  void Start() override;
  void Update() override;

 private:
  float baseLook_ = 1.f;       // the controller's own sensitivity, before ours
  bool restoring_ = false;     // the slider moved by Start, not by the player
  double lastHeard_ = -1.0;    // real time of the newest sound already read
  size_t heardAtLast_ = 0;     // how many sounds at exactly that time were read
  double captionEnds_ = -1.0;  // real time the caption line empties

  void ShowValues();
  void ApplyLook();
  void ReadNewSounds();
};

}  // namespace hushaby
