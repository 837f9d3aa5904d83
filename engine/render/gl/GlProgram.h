#pragma once
// A linked shader program. Shaders are written once, without a #version
// line; the context's prefix goes in front: "#version 300 es" and default
// precisions for OpenGL ES, "#version 330 core" for desktop GL; then
// `defines` ("#define LIGHTS 2\n..."), for the variants of one shader.
#include <string_view>

#include "engine/platform/Window.h"
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

class GlProgram {
  GLuint id_ = 0;

 public:
  // Throws std::runtime_error with the program's name and the driver's log.
  GlProgram(GlContextKind kind, std::string_view name, std::string_view vertex, std::string_view fragment,
            std::string_view defines = {});
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  GLuint id() const { return id_; }
  // -1 for a uniform the program does not use; setting it is then a no-op.
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  void Use() const { glUseProgram(id_); }
};

}  // namespace engine::gl
