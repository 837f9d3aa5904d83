#pragma once
// The component the audio tests' fixture scene names.
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"

namespace audio_test {

// Stands in for a game component whose scene event drives sources.
class EventCaller : public engine::Component {
 public:
  engine::SceneEvent calls;
};

// Before a test loads the fixture scene.
void RegisterAudioTestTypes();

}  // namespace audio_test
