#pragma once
// Shared by the GL renderer's tests: an engine with a real window (the
// offscreen video driver, a 320 x 180 window from the fixtures' project
// settings), frames read back as pixels, and measures over them. A test
// skips only when no GL context of the asked kind can be made at all; a
// renderer that fails with a context is a failure.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/Layout.h"

namespace gltest {

engine::EngineOptions Options();

class GlTest : public testing::Test {
 protected:
  std::unique_ptr<engine::Engine> engine;
  engine::GlRenderer* gl = nullptr;

  void SetUp() override;
  void TearDown() override;

  // Loads a fixture scene and runs one frame, so that it is live.
  void Load(const std::string& scene);
  // Runs `frames` frames and reads back the last.
  engine::Screenshot Shot(int frames = 1);
  engine::SceneObject& Find(std::string_view path);
  // Where a world point shows on screen, through the main camera.
  engine::Vec2 OnScreen(engine::Vec3 world);
};

// Mean brightness (0..1, luma) of the pixels of `r`.
float Brightness(const engine::Screenshot& shot, const engine::Rect& r);
// ...of the square of `half` pixels each way around `p`.
float BrightnessAround(const engine::Screenshot& shot, engine::Vec2 p, int half = 2);
// The share of the pixels of `r` brighter than `threshold`.
float LitShare(const engine::Screenshot& shot, const engine::Rect& r, float threshold = 0.5f);

}  // namespace gltest
