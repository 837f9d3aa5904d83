/*
 * Turns pictures into GL textures and caches them by the picture's address, in one map for the UI
 * and another for surfaces, so a picture used both ways has two textures. ForMaterial settles
 * which picture a material means, and Find looks it up or uploads it. The maps hold pictures
 * weakly, and Sweep deletes the textures of those that have expired.
 */
#include "engine/render/gl/GlTextures.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/Picture.h"

namespace engine::gl {

namespace {

GLint SurfaceMinFilter(bool trilinear) { return trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST; }

}  // namespace

GLuint MakeTexture(int width, int height, GLenum internalFormat, GLenum format, const void* pixels, bool repeat,
                   bool mipmaps) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows are tightly packed; GL's default alignment of 4 would misread a one-byte-per-pixel image
  // whose width is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE,
               pixels);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // GL's default minifying filter expects mipmaps, and a texture without them would be incomplete
  // under it, so the filter is set in both cases.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}

GlTextures::GlTextures() {
  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, GL_RGBA8, GL_RGBA, white, true, false);
}

GlTextures::~GlTextures() {
  for (auto* map : {&ui_, &surfaces_})
    for (auto& [key, e] : *map) glDeleteTextures(1, &e.texture);
  glDeleteTextures(1, &white_);
}

GLuint GlTextures::Find(std::unordered_map<const Picture*, Entry>& map, const std::shared_ptr<const Picture>& picture,
                        bool surface) {
  if (!picture || picture->width() == 0 || picture->height() == 0) return white_;
  auto it = map.find(picture.get());
  if (it != map.end()) {
    // A new picture can be given a dead one's address, so the key alone proves nothing; the entry
    // counts only if its weak pointer still leads to this picture.
    if (it->second.picture.lock() == picture) return it->second.texture;
    glDeleteTextures(1, &it->second.texture);
    map.erase(it);
  }
  const GLuint t = MakeTexture(picture->width(), picture->height(), GL_RGBA8, GL_RGBA, picture->pixels().data(),
                               surface, surface);
  // Relies on MakeTexture leaving the new texture bound.
  if (surface && !trilinear_) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, SurfaceMinFilter(false));
  map.emplace(picture.get(), Entry{picture, t});
  return t;
}

GLuint GlTextures::ForUi(const std::shared_ptr<const Picture>& picture) { return Find(ui_, picture, false); }

GLuint GlTextures::ForMaterial(const Material& material) {
  if (material.picture) return Find(surfaces_, material.picture, true);
  if (material.texture.empty() || missing_.count(material.texture)) return white_;
  auto named = named_.find(material.texture);
  if (named == named_.end()) {
    auto picture = Engine::Current().resources().Load<Picture>(material.texture);
    if (!picture) {
      missing_.insert(material.texture);
      Log::Error(fmt::format("Texture '{}' is no picture; surfaces using it are drawn untextured", material.texture));
      return white_;
    }
    // named_ holds the picture strongly, so Sweep keeps its texture and the name is loaded only
    // once.
    named = named_.emplace(material.texture, std::move(picture)).first;
  }
  return Find(surfaces_, named->second, true);
}

void GlTextures::SetTrilinear(bool trilinear) {
  if (trilinear == trilinear_) return;
  trilinear_ = trilinear;
  // The UI's textures are left out: they have no mipmaps, and a mipmap filter would make them
  // incomplete.
  for (const auto& [key, e] : surfaces_) {
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, SurfaceMinFilter(trilinear));
  }
}

void GlTextures::Sweep() {
  for (auto* map : {&ui_, &surfaces_}) {
    for (auto it = map->begin(); it != map->end();) {
      if (it->second.picture.expired()) {
        glDeleteTextures(1, &it->second.texture);
        it = map->erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace engine::gl
