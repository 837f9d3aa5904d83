#pragma once
// Textures of pictures: what UI images show and what materials name. A
// picture is uploaded on first use (for the UI with clamped edges, for
// surfaces repeated and mip-mapped) and freed once the picture is gone. A
// material's own picture (a model's texture) wins over the one it names; a
// named texture that is no picture is logged once and drawn white. Surfaces
// blend two mipmap levels (trilinear) unless the quality level says not to.
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/render/gl/GlApi.h"

namespace engine {
class Material;
class Picture;
}  // namespace engine

namespace engine::gl {

// A 2D texture from `pixels` (rows in memory order), linear filtering.
GLuint MakeTexture(int width, int height, GLenum internalFormat, GLenum format, const void* pixels, bool repeat,
                   bool mipmaps);

class GlTextures {
  struct Entry {
    std::weak_ptr<const Picture> picture;
    GLuint texture = 0;
  };
  GLuint white_ = 0;
  std::unordered_map<const Picture*, Entry> ui_;
  std::unordered_map<const Picture*, Entry> surfaces_;
  std::unordered_map<std::string, std::shared_ptr<const Picture>> named_;
  std::set<std::string> missing_;
  bool trilinear_ = true;

 public:
  GlTextures();
  ~GlTextures();
  GlTextures(const GlTextures&) = delete;
  GlTextures& operator=(const GlTextures&) = delete;

  GLuint white() const { return white_; }
  // White for no picture.
  GLuint ForUi(const std::shared_ptr<const Picture>& picture);
  GLuint ForMaterial(const Material& material);
  // For the surfaces made and those to come.
  void SetTrilinear(bool trilinear);
  void Sweep();

 private:
  GLuint Find(std::unordered_map<const Picture*, Entry>& map, const std::shared_ptr<const Picture>& picture,
              bool surface);
};

}  // namespace engine::gl
