/*
 * Compiles a vertex and a fragment shader and links them into one program, which the object owns.
 * Each stage's text is the version prefix, the defines, then the source; a failed compile or link
 * deletes what was made so far and throws with the driver's log.
 */
#include "engine/render/gl/GlProgram.h"

#include <stdexcept>
#include <string>

#include <fmt/format.h>

namespace engine::gl {
namespace {

// Fragment shaders default to highp, which every ES 3.0 device has: world
// positions and fog distances need it, and Mesa's software rasteriser runs
// mediump slower (it converts to and fro).
std::string Prefix(GlContextKind kind, GLenum stage) {
  if (kind == GlContextKind::Core33) return "#version 330 core\n";
  if (stage == GL_VERTEX_SHADER) return "#version 300 es\n";
  return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
}

GLuint CompileStage(GlContextKind kind, std::string_view name, GLenum stage, std::string_view source,
                    std::string_view defines) {
  // GLSL wants #version ahead of other code, so the defines can only follow the prefix.
  const std::string text = Prefix(kind, stage) + std::string(defines) + std::string(source);
  const GLuint shader = glCreateShader(stage);
  const char* src = text.c_str();
  glShaderSource(shader, 1, &src, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // A longer log is cut to 2,047 characters.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(fmt::format("the {} shader of '{}' does not compile: {}",
                                         stage == GL_VERTEX_SHADER ? "vertex" : "fragment", name, log));
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(GlContextKind kind, std::string_view name, std::string_view vertex, std::string_view fragment,
                     std::string_view defines) {
  const GLuint vs = CompileStage(kind, name, GL_VERTEX_SHADER, vertex, defines);
  GLuint fs = 0;
  try {
    fs = CompileStage(kind, name, GL_FRAGMENT_SHADER, fragment, defines);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // The linked program keeps its code; a shader still attached is only marked, and goes with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    // The destructor does not run when the constructor throws, so the program is deleted here.
    glDeleteProgram(id_);
    throw std::runtime_error(fmt::format("the shaders of '{}' do not link: {}", name, log));
  }
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

}  // namespace engine::gl
