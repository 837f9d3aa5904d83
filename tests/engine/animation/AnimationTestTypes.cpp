/*
 * Registers two small components by name, so that fixture scenes and clips can refer to their
 * fields and operations.
 */
#include "tests/engine/animation/AnimationTestTypes.h"

#include "engine/core/TypeBuilder.h"

ENGINE_COMPONENT(animation_test::TestLamp, "TestLamp", engine::Component) {
  using animation_test::TestLamp;
  t.Field("intensity", &TestLamp::intensity, "a float track's target");
  t.Field("tint", &TestLamp::tint, "a colour track's target");
  t.Field("lit", &TestLamp::lit, "a bool track's target");
  t.Field("label", &TestLamp::label, "a field no track can drive");
}

ENGINE_COMPONENT(animation_test::EventCounter, "EventCounter", engine::Component) {
  t.Op("Hit", &animation_test::EventCounter::Hit);
}

// The animator tests call this for each fixture they build, so it has to bear being called
// repeatedly in one process.
void animation_test::RegisterAnimationTestTypes() {
  engine::RegisterComponent<TestLamp>();
  engine::RegisterComponent<EventCounter>();
}
