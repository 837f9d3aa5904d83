// What the renderer spares where no player could see it: a mesh whose box
// is out of the view, the full triangles of a many-sided mesh far away, and
// the filtering of a scene of half the window's size.
#include "GlTestSupport.h"

#include "engine/render/Material.h"
#include "engine/render/Quality.h"
#include "engine/render/gl/GlTextures.h"
#include "engine/ui/Picture.h"

namespace {

class Detail : public gltest::GlTest {};

// The sphere is drawn in full from near by and with its coarse copy from
// across a big room; the box has too few triangles for a copy. The long
// wall behind the camera, whose round bound reaches far into the view, is
// not drawn from anywhere.
TEST_F(Detail, AManySidedMeshIsDrawnCoarseOnlyWhereItIsSmall) {
  Load("Detail");
  struct Case {
    float cameraZ;
    int coarse;
  } cases[] = {{-1.2f, 0}, {-40.f, 1}};
  for (const Case& c : cases) {
    Find("Camera").transform().SetLocalPosition({0, 0, c.cameraZ});
    Find("Wall").transform().SetLocalPosition({0, 0, c.cameraZ - 1.f});
    Shot();
    EXPECT_EQ(gl->stats().meshesDrawn, 2) << "the sphere and the box, camera at " << c.cameraZ;
    EXPECT_EQ(gl->stats().coarseMeshes, c.coarse) << "camera at " << c.cameraZ;
  }
}

// At the lowest level the scene is half the window each way, and each of
// its pixels shows as a block of two by two; at the next level (three
// quarters) the pixels are blended, since whole ones would repeat unevenly.
TEST_F(Detail, AHalfSizedSceneIsShownByRepeatingEachPixel) {
  Load("Detail");
  Find("Camera").transform().SetLocalPosition({0, 0, -2.5f});
  auto blendedBlocks = [](const engine::Screenshot& shot) {
    int blended = 0;
    for (int y = 0; y + 1 < shot.height; y += 2)
      for (int x = 0; x + 1 < shot.width; x += 2) {
        const engine::Color32 c = shot.At(x, y);
        if (shot.At(x + 1, y) != c || shot.At(x, y + 1) != c || shot.At(x + 1, y + 1) != c) ++blended;
      }
    return blended;
  };
  ASSERT_TRUE(engine::QualitySettings::SetLevel(0, true));
  const engine::Screenshot half = Shot();
  ASSERT_EQ(gl->stats().sceneSize, (engine::PixelSize{half.width / 2, half.height / 2}));
  EXPECT_EQ(blendedBlocks(half), 0);
  ASSERT_TRUE(engine::QualitySettings::SetLevel(1, true));
  EXPECT_GT(blendedBlocks(Shot()), 100) << "the sphere's edge and its shading, blended";
}

// The lowest levels read each surface's nearer mipmap level only; a change
// of level refilters the surfaces made before it as well as those after.
// The UI's pictures have no mipmaps either way.
TEST_F(Detail, TheLowestLevelsReadOneMipmapLevelOfEachSurface) {
  engine::gl::GlTextures textures;
  auto picture = [] { return std::make_shared<engine::Picture>(4, 4, std::vector<std::uint8_t>(64, 200)); };
  auto surface = [&] {
    auto m = std::make_shared<engine::Material>();
    m->picture = picture();
    return m;
  };
  auto minFilter = [](GLuint texture) {
    GLint filter = 0;
    engine::gl::glBindTexture(GL_TEXTURE_2D, texture);
    engine::gl::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    return filter;
  };
  const auto before = surface();
  const auto ui = picture();
  const GLuint made = textures.ForMaterial(*before);
  EXPECT_EQ(minFilter(made), GL_LINEAR_MIPMAP_LINEAR);
  struct Case {
    bool trilinear;
    GLint filter;
  } cases[] = {{false, GL_LINEAR_MIPMAP_NEAREST}, {true, GL_LINEAR_MIPMAP_LINEAR}};
  std::vector<std::shared_ptr<engine::Material>> kept;
  for (const Case& c : cases) {
    textures.SetTrilinear(c.trilinear);
    kept.push_back(surface());
    EXPECT_EQ(minFilter(made), c.filter) << "made before, trilinear " << c.trilinear;
    EXPECT_EQ(minFilter(textures.ForMaterial(*kept.back())), c.filter) << "made after, trilinear " << c.trilinear;
    EXPECT_EQ(minFilter(textures.ForUi(ui)), GL_LINEAR) << "trilinear " << c.trilinear;
  }
}

}  // namespace
