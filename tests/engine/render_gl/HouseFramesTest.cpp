// The house looks as it did before the renderer's cost was cut: the Gameplay
// house (fixtures/GameplayHouse.json, with the game's models) from fixed
// poses at every quality level, each frame against the one committed under
// fixtures/frames/. A frame may differ from its before frame by a mean of at
// most 3 (of 255) in each channel, and by at most 12 in any 64 x 64 tile.
//
// HUSHABY_WRITE_FRAMES=FOLDER writes the frames into FOLDER instead (and the
// test passes): the fixture's frames folder when the look is meant to change,
// or any other to look at them.
#include "GlTestSupport.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/render/Quality.h"

namespace {

using engine::Vec3;

struct Pose {
  const char* name;
  Vec3 feet;    // where the player stands
  float yaw;    // degrees, about y; 0 looks north (+z)
  float pitch;  // the camera's, degrees down
};
// One view in each part of the house, looking at its lamps and furniture.
constexpr Pose kPoses[] = {
    {"corridor", {-4.2f, 0, -7}, 90, 5},
    {"living", {-2.5f, 0, -1}, -145, 12},
    {"nursery", {-1.5f, 0, 1.2f}, -40, 15},
    {"kitchen", {1.2f, 0, 0.8f}, 40, 10},
};

constexpr float kMeanLimit = 3.f;
constexpr float kTileLimit = 12.f;
constexpr int kTile = 64;

const std::filesystem::path kFrames = HUSHABY_TEST_DIR "/render_gl/fixtures/frames";

struct Difference {
  float mean = 0.f;   // the largest of the three channels' means over the frame
  float worst = 0.f;  // the largest channel mean of any tile
  int tileX = 0, tileY = 0;
};

// Mean absolute differences per channel, over the frame and over each tile.
Difference Compare(const engine::Screenshot& a, const engine::Screenshot& b) {
  Difference d;
  std::array<double, 3> total{};
  for (int ty = 0; ty < a.height; ty += kTile) {
    for (int tx = 0; tx < a.width; tx += kTile) {
      std::array<double, 3> tile{};
      int n = 0;
      for (int y = ty; y < std::min(ty + kTile, a.height); ++y)
        for (int x = tx; x < std::min(tx + kTile, a.width); ++x, ++n) {
          const engine::Color32 p = a.At(x, y), q = b.At(x, y);
          const int diff[3] = {std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)};
          for (int c = 0; c < 3; ++c) tile[c] += diff[c];
        }
      for (int c = 0; c < 3; ++c) {
        total[c] += tile[c];
        const float m = static_cast<float>(tile[c] / n);
        if (m > d.worst) d = {d.mean, m, tx, ty};
      }
    }
  }
  const double pixels = static_cast<double>(a.width) * a.height;
  for (int c = 0; c < 3; ++c) d.mean = std::max(d.mean, static_cast<float>(total[c] / pixels));
  return d;
}

std::optional<engine::Screenshot> ReadPng(const std::filesystem::path& file) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!data) return std::nullopt;
  engine::Screenshot shot;
  shot.width = w;
  shot.height = h;
  shot.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return shot;
}

class HouseFrames : public gltest::GlTest, public testing::WithParamInterface<int> {};

TEST_P(HouseFrames, LookAsTheyDidBefore) {
  const int quality = GetParam();
  ASSERT_TRUE(engine::QualitySettings::SetLevel(quality, true));
  Load("GameplayHouse");
  const char* write = std::getenv("HUSHABY_WRITE_FRAMES");
  for (const Pose& pose : kPoses) {
    SCOPED_TRACE(pose.name);
    auto& player = Find("PlayerController").transform();
    player.SetLocalPosition(pose.feet);
    player.SetLocalEulerAngles({0, pose.yaw, 0});
    Find("PlayerController/Body/Camera").transform().SetLocalEulerAngles({pose.pitch, 0, 0});
    // The second frame draws with the shadow of the pose the first one saw.
    const engine::Screenshot shot = Shot(2);
    const auto file = kFrames / fmt::format("house_q{}_{}.png", quality, pose.name);
    if (write) {
      std::filesystem::create_directories(write);
      EXPECT_TRUE(shot.WritePng(std::filesystem::path(write) / file.filename()));
      continue;
    }
    const auto before = ReadPng(file);
    ASSERT_TRUE(before.has_value()) << "no before frame " << file;
    ASSERT_EQ(before->width, shot.width);
    ASSERT_EQ(before->height, shot.height);
    const Difference d = Compare(shot, *before);
    const bool same = d.mean <= kMeanLimit && d.worst <= kTileLimit;
    EXPECT_TRUE(same) << fmt::format("mean difference {:.2f} (at most {}), worst tile {:.2f} at ({}, {}) (at most {})",
                                     d.mean, kMeanLimit, d.worst, d.tileX, d.tileY, kTileLimit);
    if (!same) shot.WritePng(std::filesystem::path(HUSHABY_BINARY_DIR) / file.filename());
  }
}

INSTANTIATE_TEST_SUITE_P(Quality, HouseFrames, testing::Range(0, 4),
                         [](const testing::TestParamInfo<int>& i) { return fmt::format("Level{}", i.param); });

}  // namespace
