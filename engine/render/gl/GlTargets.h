#pragma once
// The off-screen targets a frame draws into: the scene at the quality
// level's render scale (colour texture and depth), and the torch's shadow
// map (a depth texture compared on sampling). Both are reallocated only
// when their size changes; size 0 frees either.
#include "engine/platform/Window.h"
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

// Where a pass draws: a framebuffer (0: the window's own) and its size.
struct Surface {
  GLuint framebuffer = 0;
  PixelSize size;
};

class GlSceneTarget {
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  GLuint depth_ = 0;
  PixelSize size_;
  bool nearest_ = false;  // its colour is sampled from the nearest texel, not filtered

 public:
  GlSceneTarget() = default;
  ~GlSceneTarget();
  GlSceneTarget(const GlSceneTarget&) = delete;
  GlSceneTarget& operator=(const GlSceneTarget&) = delete;

  // Throws std::runtime_error when the driver refuses the target.
  void Resize(PixelSize size);
  PixelSize size() const { return size_; }
  GLuint framebuffer() const { return framebuffer_; }
  GLuint colour() const { return colour_; }
  Surface surface() const { return {framebuffer_, size_}; }
  // How its colour is sampled when it is shown: filtered, or from the
  // nearest texel.
  void SampleNearest(bool nearest);

 private:
  void Free();
};

class GlShadowMap {
  GLuint framebuffer_ = 0;
  GLuint depth_ = 0;
  int size_ = 0;

 public:
  GlShadowMap() = default;
  ~GlShadowMap();
  GlShadowMap(const GlShadowMap&) = delete;
  GlShadowMap& operator=(const GlShadowMap&) = delete;

  // Throws std::runtime_error when the driver refuses the target.
  void Resize(int size);
  int size() const { return size_; }
  GLuint framebuffer() const { return framebuffer_; }
  GLuint depth() const { return depth_; }

 private:
  void Free();
};

}  // namespace engine::gl
