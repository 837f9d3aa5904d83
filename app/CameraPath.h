#pragma once
// A camera path for measuring: one pose a line ("x y z yaw pitch", metres
// and degrees, in the engine's frame), the main camera put at line N before
// frame N (the last pose held after the end), so that every run of a scene
// sees the same views. `--camera-path FILE` gives it; `--record-camera FILE`
// writes the main camera's poses of a run (an autoplay's, say) in the same form.
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/math/Math.h"

namespace app {

class CameraPath {
 public:
  struct Pose {
    engine::Vec3 position;
    float yaw = 0.f;    // degrees about +Y
    float pitch = 0.f;  // degrees about the camera's right, positive down
  };
  std::vector<Pose> poses;

  // Throws std::runtime_error naming the file and line.
  static CameraPath Read(const std::filesystem::path& file);
  // Puts the main camera (if there is one) at pose `frame`.
  void Place(long frame) const;
  // The main camera's pose now, none without a main camera.
  static std::optional<Pose> MainCamera();
  // One pose a line; throws std::runtime_error when the file cannot be written.
  void Write(const std::filesystem::path& file) const;
};

}  // namespace app
