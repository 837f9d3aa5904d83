// The phone's life cycle through SDL's own events: the app sent to the
// background (or the desktop window minimised) and brought back.
#include <SDL.h>

#include "GlTestSupport.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/ui/Button.h"

namespace {

class LifeCycle : public gltest::GlTest {
 protected:
  engine::PlatformSystem* platform() { return engine->Get<engine::PlatformSystem>(); }

  // The window fields are filled for app events too, where windowEvent stays 0. SDL_PushEvent
  // returns 1 only when the event was queued; 0 means a filter dropped it.
  void Push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.windowID = platform()->window()->id();
    e.window.event = windowEvent;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = platform()->window()->id();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
};

// One route out of the foreground and back, its events pushed in the listed order.
struct Way {
  const char* name;
  std::vector<std::pair<Uint32, Uint8>> away;  // event type, window event
  std::vector<std::pair<Uint32, Uint8>> back;
};

// Game time, sound and input stand while away; the clock, the time scale the
// game chose and what was sounding are found as they were on return.
TEST_F(LifeCycle, AwayStopsGameTimeSoundAndInputAndBackResumesThem) {
  const Way ways[] = {
      {"phone", {{SDL_APP_WILLENTERBACKGROUND, 0}, {SDL_APP_DIDENTERBACKGROUND, 0}},
       {{SDL_APP_WILLENTERFOREGROUND, 0}, {SDL_APP_DIDENTERFOREGROUND, 0}}},
      {"desktop", {{SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST}, {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED}},
       {{SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED}, {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED}}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Load("Play");
    engine::Input().LoadBindings(engine::ResourceCache::ReadJson(HUSHABY_SCENES_DIR "/settings/input.json"));
    auto* audio = engine->Get<engine::AudioSystem>();
    auto& hum = Find("Canvas").AddComponent<engine::AudioSource>();
    // 22050 samples at 22050 a second.
    hum.clip = engine::AudioClip::FromSamples(std::vector<std::int16_t>(22050, 1000), 22050);  // one second
    engine::Time::SetTimeScale(0.5f);
    engine->Frames(1);
    hum.Play();
    Key(SDL_KEYDOWN, SDL_SCANCODE_W);
    engine->Frames(6);  // a tenth of a second of real time
    // Without movement and a captured pointer beforehand, finding both gone later would prove
    // nothing.
    ASSERT_NE(engine::Input().move(), engine::Vec2(0.f));
    ASSERT_TRUE(platform()->pointerCaptured());

    for (auto [type, event] : way.away) Push(type, event);
    // The events take effect in this frame, so both clocks are read after it and the comparisons
    // cover only frames spent suspended.
    engine->Frames(1);
    const double gameTime = engine::Time::time();
    const double realTime = engine::Time::unscaledTime();
    // 120 frames at 60 a second. About 0.9 seconds of the sound are left, so it would have ended
    // by now had it kept running.
    engine->Frames(120);  // two seconds away: longer than the sound
    EXPECT_TRUE(engine->suspended());
    EXPECT_EQ(engine::Time::time(), gameTime);
    EXPECT_NEAR(engine::Time::unscaledTime() - realTime, 2.0, 1e-6) << "the clock goes on";
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_EQ(engine::Input().move(), engine::Vec2(0.f)) << "the held key is let go";
    EXPECT_FALSE(platform()->pointerCaptured());
    EXPECT_TRUE(hum.isPlaying()) << "the sound waits where it was";
    // Channels can be compared only where an audio device opened; the other checks hold without
    // one.
    if (audio->deviceOpen()) {
      EXPECT_EQ(audio->channelsPaused(), audio->channelsPlaying());
    }
    EXPECT_FALSE(Find("Canvas/Pause").activeSelf()) << "the engine opens nothing";

    for (auto [type, event] : way.back) Push(type, event);
    // The frame that resumes adds no game time: the check below allows for six frames only, 6 *
    // 0.5 / 60 = 0.05 seconds, and a seventh would add 0.008, far beyond the tolerance.
    engine->Frames(1);
    EXPECT_FALSE(engine->suspended());
    engine->Frames(6);
    EXPECT_NEAR(engine::Time::time() - gameTime, 6 * 0.5 / 60, 1e-4) << "game time at the scale the game set";
    EXPECT_TRUE(platform()->pointerCaptured());
    if (audio->deviceOpen()) {
      EXPECT_EQ(audio->channelsPaused(), 0);
    }
    EXPECT_TRUE(hum.isPlaying());
    // With the six frames before and the six after the break, this makes at least 72 frames, or
    // 1.2 seconds, past the clip's one second. Sound keeps real time: at the 0.5 time scale only
    // 0.6 seconds would have played, and it would still be sounding.
    engine->Frames(60);
    EXPECT_FALSE(hum.isPlaying()) << "the rest of the second was heard";
    // Both ways run in the same engine, so the key is released and the scale restored before the
    // next one loads the scene again.
    Key(SDL_KEYUP, SDL_SCANCODE_W);
    engine::Time::SetTimeScale(1.f);
  }
}

}  // namespace
