/*
 * Describes the event-calling test component to the engine, so that scene files can fill its
 * calls, and registers it on request.
 */
#include "tests/engine/audio/AudioTestTypes.h"

#include "engine/core/TypeBuilder.h"

ENGINE_COMPONENT(audio_test::EventCaller, "EventCaller", engine::Component) {
  t.Field("calls", &audio_test::EventCaller::calls, "calls the scene makes on the sources");
}

void audio_test::RegisterAudioTestTypes() { engine::RegisterComponent<EventCaller>(); }
