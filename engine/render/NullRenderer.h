#pragma once
// The renderer of headless runs: draws nothing, and keeps what it was given
// for tests to read. Frames are gathered only while `keepFrames` is on.
#include <optional>

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
 public:
  bool keepFrames = false;

  // The expensive settings last applied, and how often they were.
  const QualityLevel& applied() const { return applied_; }
  int qualityApplications() const { return applications_; }
  int vSyncCount() const { return vSync_; }
  // Frames drawn while keepFrames was on.
  long framesDrawn() const { return frames_; }
  // The last frame drawn while keepFrames was on.
  const std::optional<RenderFrame>& lastFrame() const { return last_; }

  void ApplyQuality(const QualityLevel& level) override;
  void ApplyVSync(int count) override { vSync_ = count; }
  bool WantsFrames() const override { return keepFrames; }
  void Draw(const RenderFrame& frame) override;

 private:
  QualityLevel applied_;
  int applications_ = 0;
  int vSync_ = -1;
  long frames_ = 0;
  std::optional<RenderFrame> last_;
};

}  // namespace engine
