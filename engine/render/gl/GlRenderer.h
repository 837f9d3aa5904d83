#pragma once
// The windowed renderer: one code path for an OpenGL ES 3.0 context (a
// phone's) and a desktop OpenGL 3.3 core one (platform/Window.h). A frame:
// the torch's shadow map and the cameras' views (GlScenePass), the UI on
// top at full resolution (GlUiPass), then the window is presented. At a
// render scale of 1 the views are drawn straight into the window, the
// vignette and film grain of the post pass in their own shaders; at another
// scale (or in a window without a depth buffer) they go into the scene
// target, which a composite then draws onto the window, with the post pass
// when the level has it. A quality level takes effect at once: ApplyQuality
// reallocates the shadow map and the scene target (each once a frame has
// needed it).
// Under an opaque UI backdrop neither the scene nor the composite is drawn.
//
// Start-up compiles only what the first frame draws with (the UI program
// and one composite); the others are compiled one a frame in the frames
// after it, or when first drawn with if that comes sooner.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlFrameStats.h"
#include "engine/render/gl/GlPost.h"
#include "engine/render/gl/Screenshot.h"

namespace engine {

namespace gl {
class GlMeshes;
class GlProgram;
class GlScenePass;
class GlSceneTarget;
class GlShadowMap;
class GlTextures;
class GlUiPass;
}  // namespace gl

class GlRenderer : public Renderer {
 public:
  // Throws std::runtime_error when the context is too old or a shader fails.
  GlRenderer(Engine& engine, std::shared_ptr<Window> window);
  ~GlRenderer() override;

  void ApplyQuality(const QualityLevel& level) override;
  void ApplyVSync(int count) override;
  bool WantsFrames() const override { return true; }
  void Draw(const RenderFrame& frame) override;

  // The next Draw reads back what it drew before presenting it.
  void RequestCapture() { captureRequested_ = true; }
  // The frame read back since the request, once it was drawn.
  std::optional<Screenshot> TakeCapture();
  // Waits until the GPU has finished every frame so far.
  void Finish();
  const gl::FrameStats& stats() const { return stats_; }
  const Window& window() const { return *window_; }
  // As the driver names itself: "OpenGL ES 3.0 Mesa 22.3.6 (llvmpipe ...)".
  const std::string& description() const { return description_; }

 private:
  Engine& engine_;
  std::shared_ptr<Window> window_;
  std::string description_;
  int maxTextureSize_ = 2048;
  QualityLevel level_;
  std::unique_ptr<gl::GlTextures> textures_;
  std::unique_ptr<gl::GlMeshes> meshes_;
  std::unique_ptr<gl::GlScenePass> scene_;
  std::unique_ptr<gl::GlUiPass> ui_;
  // By whether the target has the window's size and whether the post pass is on.
  struct CompositeProgram {
    std::unique_ptr<gl::GlProgram> program;
    int scene = -1;
    gl::PostUniforms post;
  };
  CompositeProgram composites_[2][2];  // made when first needed
  unsigned emptyArray_ = 0;
  std::unique_ptr<gl::GlSceneTarget> target_;
  std::unique_ptr<gl::GlShadowMap> shadowMap_;
  long frames_ = 0;
  gl::FrameStats stats_;
  bool captureRequested_ = false;
  std::optional<Screenshot> capture_;
  bool sceneBroken_ = false;
  bool preparing_ = true;  // programs are left to compile ahead of their use
  int errorsLogged_ = 0;

  void ResizeTargets(PixelSize screen, bool scene, bool views);
  // The scene's pixels at the quality level's render scale.
  PixelSize SceneSize(PixelSize screen) const;
  // Whether the views are drawn straight into the window.
  bool Straight(PixelSize screen) const;
  gl::Post PostFor(PixelSize screen) const;
  CompositeProgram& CompositeFor(bool exact, bool post);
  // Compiles one program the frames to come may need, if one is left.
  void PrepareNext();
  void Composite(PixelSize screen);
  void Capture(PixelSize screen);
};

}  // namespace engine
