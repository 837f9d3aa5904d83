#pragma once
// The post pass's look, vignette and film grain, as a frame draws it: in the
// composite that shows a scaled scene on the window, or in the scene's own
// shaders when the scene is drawn straight into the window (HUSHABY_POST in
// GlShaders.cpp; programs made with POST).
#include "engine/platform/Window.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"

namespace engine::gl {

struct Post {
  bool on = false;        // off: the shaders made without POST draw
  PixelSize screen;       // the window's pixels: the vignette's middle
  float seed = 0.f;       // a new one each frame, so the grain moves
  float vignette = 0.f;   // how much darker the corners are
  float grain = 0.f;      // how strong the grain is
};

// The uniforms a program made with POST reads.
struct PostUniforms {
  GLint resolution = -1;
  GLint seed = -1;
  GLint vignette = -1;
  GLint grain = -1;

  void Find(const GlProgram& program);
  // The program must be in use.
  void Set(const Post& post) const;
};

}  // namespace engine::gl
