/*
 * Follows ambient light and fog from the scene file, or from a call at run time, into the static
 * RenderSettings, and checks that they last only until the next scene load. Faults in a file's
 * settings are logged one by one and do not fail the load. The last test turns to component
 * colours and writes them through the type registry, then reads them back from the components
 * themselves.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "tests/engine/render/RenderFixtures.h"

namespace {
using engine::Color;
using engine::RenderSettings;

TEST(RenderSettings, SceneFileSetsAmbientAndFogAndTheNextSceneResetsThem) {
  engine::Engine e(render_test::Options());
  render_test::AddFixtureResources(e);
  ASSERT_EQ(e.scenes().LoadNow("Lit"), "");
  // The file's colour arrives as bytes over 255: 0x10 is 16/255, about 0.06, and alpha is 1.
  EXPECT_EQ(RenderSettings::ambientLight(), (Color{0x10 / 255.f, 0x20 / 255.f, 0x30 / 255.f, 1.f}));
  const engine::Fog& fog = RenderSettings::fog();
  EXPECT_TRUE(fog.enabled);  // a fog section means fog
  EXPECT_EQ(fog.mode, engine::FogMode::Linear);
  EXPECT_EQ(fog.color, (Color{0.1f, 0.1f, 0.2f, 1.f}));
  EXPECT_FLOAT_EQ(fog.start, 2.f);
  EXPECT_FLOAT_EQ(fog.end, 25.f);

  ASSERT_EQ(e.scenes().LoadNow("Plain"), "");
  // Compared with a freshly made state, so the test holds whatever the default ambient colour is.
  EXPECT_EQ(RenderSettings::ambientLight(), engine::RenderSettingsState{}.ambientLight);
  EXPECT_FALSE(RenderSettings::fog().enabled);
}

TEST(RenderSettings, FaultyKeysAreLoggedAndTheRestApplies) {
  engine::Engine e(render_test::Options());
  engine::LogCapture log;
  // The empty string means the load succeeded, although the settings section has faults in it.
  ASSERT_EQ(e.scenes().LoadNow("FaultySettings"), "");
  // The good ambient value is applied even though other keys beside it are refused.
  EXPECT_EQ(RenderSettings::ambientLight(), (Color{0.f, 0.5f, 0.f, 1.f}));
  EXPECT_FALSE(RenderSettings::fog().enabled);
  const auto errors = log.Texts(engine::LogLevel::Error);
  // Asserted with the texts printed, so that a wrong count shows which messages were logged.
  ASSERT_EQ(errors.size(), 3u) << testing::PrintToString(errors);
  EXPECT_TRUE(render_test::Mentions(log, "settings.render: unknown key 'ambientLite'"));
  EXPECT_TRUE(render_test::Mentions(log, "settings.render.fog.color"));
  EXPECT_TRUE(render_test::Mentions(log, "FaultySettings.json"));
}

TEST(RenderSettings, RunTimeAmbientHoldsUntilTheNextSceneLoad) {
  engine::Engine e(render_test::Options());
  ASSERT_EQ(e.scenes().LoadNow("Plain"), "");
  const Color dim{0.05f, 0.f, 0.f, 1.f};
  RenderSettings::SetAmbientLight(dim);
  // Several frames pass to show that the running engine does not put the scene's own value back.
  e.Frames(3);
  EXPECT_EQ(RenderSettings::ambientLight(), dim);

  engine::LogCapture log;
  engine::Fog bad;
  // One bad member is enough for the whole Fog to be refused: the settings still equal a default
  // Fog afterwards.
  bad.density = -1.f;
  RenderSettings::SetFog(bad);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_EQ(RenderSettings::fog(), engine::Fog{});
}

// Animations drive lights and renderer colours through the registry's direct
// setters; those must exist and reach the very fields the renderer reads.
TEST(RenderSettings, LightAndRendererColoursAreAnimatableFields) {
  engine::Engine e(render_test::Options());
  render_test::AddFixtureResources(e);
  ASSERT_EQ(e.scenes().LoadNow("Lit"), "");
  auto* light = e.scenes().active().Find("Lamp")->GetComponent<engine::Light>();
  auto* box = e.scenes().active().Find("Box")->GetComponent<engine::MeshRenderer>();
  const engine::TypeInfo* lightType = engine::TypeRegistry::Of<engine::Light>();
  const engine::TypeInfo* boxType = engine::TypeRegistry::Of<engine::MeshRenderer>();

  // The fields are looked up by name, so these strings have to match the registered ones. Each
  // setter receives the component itself and writes into that one object.
  lightType->FindField("intensity")->setFloat(*light, 0.25f);
  lightType->FindField("color")->setColor(*light, {0.f, 0.f, 1.f, 1.f});
  boxType->FindField("color")->setColor(*box, {0.5f, 0.5f, 0.5f, 1.f});

  // Read back through the plain members, which proves that the setter wrote the component's own
  // field and not a copy.
  EXPECT_FLOAT_EQ(light->intensity, 0.25f);
  EXPECT_EQ(light->color, (Color{0.f, 0.f, 1.f, 1.f}));
  // The material is red; the tint halves it for this box alone.
  EXPECT_EQ(box->DrawnColor(), (Color{0.5f, 0.f, 0.f, 1.f}));
  // The material still has its full red. DrawnColor multiplies channel by channel, 1 × 0.5 for red
  // and 0 × 0.5 for the others, without writing to the material, which other renderers may share.
  EXPECT_EQ(box->material->color, (Color{1.f, 0.f, 0.f, 1.f}));
}

}  // namespace
