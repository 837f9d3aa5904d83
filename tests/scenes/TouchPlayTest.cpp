// Level 2 played with fingers only, as a phone delivers them: SDL's finger
// events pushed into its queue, pumped by the platform layer into the input
// path, and so onto the on-screen stick, the look pad and the action button.
// One finger walks while another looks; a finger slides off the pause button
// (which then does nothing) and one is lifted outside the window. Nothing
// but touches moves the player: the test only reads where things are, to
// steer as a player's eyes would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;
using engine::Vec2;
using engine::Vec3;

constexpr SDL_FingerID kStickFinger = 11;
constexpr SDL_FingerID kLookFinger = 12;
constexpr SDL_FingerID kTapFinger = 13;

float WrapDegrees(float a) {
  while (a > 180.f) a -= 360.f;
  while (a < -180.f) a += 360.f;
  return a;
}

struct TouchPlay : FacadeTest {
  Uint32 windowId = 0;
  std::optional<Vec2> look_;  // where the look finger is down, if it is

  void SetUp() override {
    engine::EngineOptions options;
    options.headless = false;
    StartEngine(options);
    auto* platform = e->Get<engine::PlatformSystem>();
    ASSERT_TRUE(platform);
    if (!platform->window()) GTEST_SKIP() << "no window under this video driver: " << platform->windowError();
    windowId = platform->window()->id();
    LoadScene("Splash");
    e->Advance(3.5);
    e->prefs().SetInt("SelectedLevel", 1);
    e->prefs().SetInt("StartScene", 1);
    LoadScene("Gameplay");
    e->Frames(3);
  }

  // ------------------------------------------------------------ fingers

  void Finger(Uint32 type, SDL_FingerID id, Vec2 at, Vec2 moved = {0.f, 0.f}) {
    const auto w = static_cast<float>(engine::Screen::width());
    const auto h = static_cast<float>(engine::Screen::height());
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.timestamp = SDL_GetTicks();
    ev.tfinger.touchId = 1;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = at.x / w;
    ev.tfinger.y = at.y / h;
    ev.tfinger.dx = moved.x / w;
    ev.tfinger.dy = moved.y / h;
    ev.tfinger.pressure = type == SDL_FINGERUP ? 0.f : 1.f;
    ev.tfinger.windowID = windowId;
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
  }
  engine::Rect RectOf(const std::string& path) {
    engine::SceneObject* o = FindObject(path);
    auto placement = o ? engine::PlacementOf(*o) : std::nullopt;
    return placement ? placement->screen() : engine::Rect{};
  }
  void Tap(const std::string& path) {
    const Vec2 at = RectOf(path).centre();
    Finger(SDL_FINGERDOWN, kTapFinger, at);
    e->Frames(1);
    Finger(SDL_FINGERUP, kTapFinger, at);
    e->Frames(2);
  }
  // Where the look finger goes down: the middle of the pad's upper half,
  // clear of the buttons.
  Vec2 LookHome() {
    const engine::Rect pad = RectOf("Hud/PlayerUi/Look");
    return {pad.x + pad.width * 0.45f, pad.y + pad.height * 0.4f};
  }
  // One frame's drag of the look finger, put down first if it is not; near
  // the pad's edge it is lifted and put down again, as a thumb swipes anew.
  void DragLook(Vec2 by) {
    const engine::Rect pad = RectOf("Hud/PlayerUi/Look");
    if (look_) {
      const Vec2 next = *look_ + by;
      if (next.x < pad.x + 4.f || next.x > pad.x + pad.width - 4.f || next.y < pad.y + 4.f ||
          next.y > pad.y + pad.height * 0.7f) {
        Finger(SDL_FINGERUP, kLookFinger, *look_);
        look_.reset();
      }
    }
    if (!look_) {
      look_ = LookHome();
      Finger(SDL_FINGERDOWN, kLookFinger, *look_);
    }
    *look_ += by;
    Finger(SDL_FINGERMOTION, kLookFinger, *look_, by);
  }
  void LiftLook() {
    if (look_) Finger(SDL_FINGERUP, kLookFinger, *look_);
    look_.reset();
  }
  // The stick finger at `tilt` (x right, y forward; length at most 1) of
  // the stick's reach from its centre.
  void Stick(Uint32 type, Vec2 tilt) {
    const engine::Rect base = RectOf("Hud/PlayerUi/Joystick");
    const float reach = 0.5f * std::min(base.width, base.height);
    Finger(type, kStickFinger, base.centre() + Vec2{tilt.x, -tilt.y} * reach);
  }

  // ------------------------------------------------------------ what the eyes see

  engine::Transform& Body() { return FindObject("PlayerController/Body")->transform(); }
  engine::Transform& Eye() { return FindObject("PlayerController/Body/Camera")->transform(); }
  Vec3 At(const std::string& path) { return FindObject(path)->transform().position(); }
  bool Shown(const std::string& path) { return FindObject(path)->activeInHierarchy(); }
  std::string TextOf(const std::string& path) { return FindObject(path)->GetComponent<engine::Text>()->text; }
  std::string Task() { return TextOf("Hud/General/Task/Text"); }
  static float Yaw(const Vec3& f) { return glm::degrees(std::atan2(f.x, f.z)); }
  static float Pitch(const Vec3& f) { return glm::degrees(std::asin(std::clamp(f.y, -1.f, 1.f))); }
  // Pixels of look-pad drag per degree of turn (measured, not assumed: the
  // pad's and the controller's sensitivities both apply).
  float pixelsPerDegree = 0.f;

  // Drags the look finger until the view's yaw and pitch differ from
  // `towards` by the given errors: one frame, a drag proportional to them.
  void LookStep(float yawError, float pitchError) {
    const float k = pixelsPerDegree * 0.5f;
    const float limit = 40.f;
    DragLook({std::clamp(yawError * k, -limit, limit), std::clamp(-pitchError * k, -limit, limit)});
  }
  // Turns the view onto the point with the look finger alone.
  void LookAt(const Vec3& p) {
    for (int frame = 0; frame < 240; ++frame) {
      const Vec3 d = p - Eye().position();
      const Vec3 f = Eye().forward();
      const float yawError = WrapDegrees(Yaw(d) - Yaw(f));
      const float pitchError = Pitch(glm::normalize(d)) - Pitch(f);
      if (std::abs(yawError) < 1.f && std::abs(pitchError) < 1.f) break;
      LookStep(yawError, pitchError);
      e->Frames(1);
    }
    LiftLook();
    e->Frames(1);
  }
  // Walks through the points with the stick held forward, steering with the
  // look finger at the same time: two fingers down at once.
  void WalkTo(std::initializer_list<Vec3> route, float near = 0.4f) {
    Stick(SDL_FINGERDOWN, {0.f, 0.f});
    size_t i = 0;
    for (const Vec3& p : route) {
      const float stop = ++i == route.size() ? near : 0.35f;
      int frame = 0;
      for (; frame < 900; ++frame) {
        const Vec3 b = Body().position();
        const Vec3 d{p.x - b.x, 0.f, p.z - b.z};
        if (std::hypot(d.x, d.z) < stop) break;
        const float yawError = WrapDegrees(Yaw(d) - Yaw(Body().forward()));
        const float pitchError = -Pitch(Eye().forward());  // level the view while walking
        LookStep(yawError, pitchError);
        // Slow down while the view is turning a corner.
        const float ahead = std::clamp(1.f - std::abs(yawError) / 60.f, 0.f, 1.f);
        Stick(SDL_FINGERMOTION, {0.f, ahead});
        e->Frames(1);
      }
      ASSERT_LT(frame, 900) << "stuck on the way to " << p.x << ", " << p.z << " at " << Body().position().x
                            << ", " << Body().position().z;
    }
    Stick(SDL_FINGERUP, {0.f, 0.f});
    LiftLook();
    e->Frames(30);
  }
  // Looks at the object and taps the action button, which must offer it.
  void Use(const std::string& path, const std::string& name) {
    LookAt(At(path));
    Press(name);
  }
  // Taps the action button, which must offer `name` where the view rests.
  void Press(const std::string& name) {
    e->Frames(2);
    ASSERT_TRUE(Shown("Hud/General/Action")) << "nothing offered for " << name;
    EXPECT_EQ(TextOf("Hud/General/Action/Label"), name);
    Tap("Hud/General/Action");
  }
  // How far the view turns for a drag of the look finger, to steer by.
  void MeasureLook() {
    const float before = Yaw(Body().forward());
    DragLook({20.f, 0.f});
    e->Frames(1);
    LiftLook();
    e->Frames(1);
    const float turned = WrapDegrees(Yaw(Body().forward()) - before);
    ASSERT_GT(turned, 0.f) << "a drag to the right turns the view right";
    pixelsPerDegree = 20.f / turned;
  }
};

TEST_F(TouchPlay, Level2FromTheCotToAFreshDiaperWithFingersOnly) {
  // The interstitial the level opens with, closed by a tap on its close control.
  if (Shown("AdLayer/Panel")) Tap("AdLayer/Panel/Close");
  ASSERT_FALSE(FindObject("AdLayer/Panel") && Shown("AdLayer/Panel"));
  EXPECT_EQ(Task(), "Pick Baby");
  MeasureLook();

  // A finger that slides off the pause button before it lifts presses nothing.
  const engine::Rect pause = RectOf("Hud/PlayerUi/PauseButton");
  Finger(SDL_FINGERDOWN, kTapFinger, pause.centre());
  e->Frames(1);
  Finger(SDL_FINGERMOTION, kTapFinger, pause.centre() + Vec2{0.f, pause.height * 2.f});
  e->Frames(1);
  Finger(SDL_FINGERUP, kTapFinger, pause.centre() + Vec2{0.f, pause.height * 2.f});
  e->Frames(2);
  EXPECT_FALSE(Shown("Hud/Pause"));

  // A stick finger that leaves the window and is lifted there lets go.
  const Vec3 start = Body().position();
  Stick(SDL_FINGERDOWN, {0.f, 1.f});
  e->Frames(10);
  const auto* stick = FindObject("Hud/PlayerUi/Joystick")->GetComponent<engine::VirtualJoystick>();
  EXPECT_GT(stick->value().y, 0.5f);
  Finger(SDL_FINGERMOTION, kStickFinger, {-20.f, static_cast<float>(engine::Screen::height()) + 20.f});
  Finger(SDL_FINGERUP, kStickFinger, {-20.f, static_cast<float>(engine::Screen::height()) + 20.f});
  e->Frames(30);
  EXPECT_EQ(stick->value(), Vec2(0.f));
  const Vec3 stopped = Body().position();
  e->Frames(30);
  EXPECT_LT(glm::length(Body().position() - stopped), 0.01f) << "the player stands once the finger is gone";
  EXPECT_GT(glm::length(stopped - start), 0.1f) << "the stick walked";

  WalkTo({{-4.2f, 0, 3.5f}});
  Use("Levels/Level2/Baby", "Baby");
  EXPECT_EQ(Task(), "Settle baby on diaper changing desk.");
  WalkTo({{-4.3f, 0, 1.2f}, {-4.3f, 0, -1.2f}, {-1.2f, 0, -3.0f}, {1.2f, 0, -3.0f}, {3.6f, 0, -4.6f}, {4.0f, 0, -5.25f}},
         0.2f);
  // At the desk the stick and the look pad go away: the player stands at
  // its end and looks along it at where the clean diaper lies, and three taps
  // settle the baby, take the diaper and put it on.
  LookAt(At("Levels/Level2/Props/Pamper"));
  const Vec3 atTheDesk = Body().position();
  Press("Desk");
  e->Frames(30);
  EXPECT_LT(glm::length(Body().position() - atTheDesk), 0.01f) << "setting the baby down moves the player";
  EXPECT_FALSE(Shown("Hud/PlayerUi"));
  e->Frames(30);
  Press("Pamper");
  e->Frames(30);
  Press("Pamper Wear");
  e->Advance(6.0);
  EXPECT_TRUE(Shown("Hud/Complete"));
  EXPECT_EQ(e->prefs().GetInt("SelectedLevel"), 2);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error)[0];
}

}  // namespace
