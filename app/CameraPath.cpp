/*
 * Reads, writes and replays a list of main camera poses, one for each frame. Read fills the poses
 * that Place applies by frame number, while MainCamera takes single poses that a caller can gather
 * and pass to Write. A pose has no roll, so a rolled camera is recorded without it and replayed
 * level.
 */
#include "app/CameraPath.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace app {

CameraPath CameraPath::Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("the camera path " + file.string() + " cannot be read");
  CameraPath path;
  std::string line;
  // Counts comments and blank lines too, so the number in an error is the line's place in the
  // file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Pose p;
    if (!(words >> p.position.x >> p.position.y >> p.position.z >> p.yaw >> p.pitch))
      throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": needs x y z yaw pitch");
    path.poses.push_back(p);
  }
  if (path.poses.empty()) throw std::runtime_error("the camera path " + file.string() + " holds no pose");
  return path;
}

std::optional<CameraPath::Pose> CameraPath::MainCamera() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return std::nullopt;
  const engine::Vec3 euler = camera->transform().eulerAngles();
  return Pose{camera->transform().position(), euler.y, euler.x};
}

void CameraPath::Write(const std::filesystem::path& file) const {
  std::ofstream out(file);
  out << "# x y z yaw pitch\n";
  for (const Pose& p : poses) out << p.position.x << ' ' << p.position.y << ' ' << p.position.z << ' ' << p.yaw << ' ' << p.pitch << '\n';
  if (!out) throw std::runtime_error("the camera path " + file.string() + " cannot be written");
}

void CameraPath::Place(long frame) const {
  engine::Camera* camera = engine::Camera::main();
  if (!camera || poses.empty()) return;
  // Holds the last pose past the end: with 3 poses, frame 7 uses index 2. The frame must not be
  // negative.
  const Pose& p = poses[static_cast<size_t>(std::min<long>(frame, static_cast<long>(poses.size()) - 1))];
  engine::Transform& t = camera->transform();
  t.SetPosition(p.position);
  t.SetEulerAngles({p.pitch, p.yaw, 0.f});
}

}  // namespace app
