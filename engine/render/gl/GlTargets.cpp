/*
 * Creates and frees the GL objects behind two off-screen framebuffers, one with a colour texture
 * and a depth renderbuffer, the other with only a depth texture. In both, Resize frees the old
 * objects, builds new ones and ends in CheckComplete, which leaves framebuffer 0 bound, so a
 * caller binds its target after resizing. The GL context must be current throughout, destructors
 * included.
 */
#include "engine/render/gl/GlTargets.h"

#include <stdexcept>

#include <fmt/format.h>

namespace engine::gl {
namespace {

// Expects the new framebuffer to be bound, as the status describes the bound one. Unbinding comes
// before the throw so that a refused target does not stay bound.
void CheckComplete(const char* what, int width, int height) {
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error(fmt::format("the {} target of {}x{} is refused (0x{:x})", what, width, height, status));
}

}  // namespace

GlSceneTarget::~GlSceneTarget() { Free(); }

void GlSceneTarget::Free() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  size_ = {};
  nearest_ = false;
}

void GlSceneTarget::SampleNearest(bool nearest) {
  // With no texture the request is dropped, not remembered. Free resets nearest_ too, so nearest
  // sampling must be asked for again after a reallocation.
  if (nearest == nearest_ || !colour_) return;
  nearest_ = nearest;
  const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void GlSceneTarget::Resize(PixelSize size) {
  if (size == size_ && framebuffer_) return;
  Free();
  if (size.width <= 0 || size.height <= 0) return;
  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  size_ = size;
  CheckComplete("scene", size.width, size.height);
}

GlShadowMap::~GlShadowMap() { Free(); }

void GlShadowMap::Free() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (depth_) glDeleteTextures(1, &depth_);
  framebuffer_ = depth_ = 0;
  size_ = 0;
}

void GlShadowMap::Resize(int size) {
  if (size == size_) return;
  Free();
  if (size <= 0) return;
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Linear filtering of a compared texture gives smoothed shadow edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A lookup returns the result of the comparison, not the depth: against a stored 0.4, a
  // reference of 0.4 gives 1 and one of 0.5 gives 0.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  // There is no colour attachment to write or read. This is state of the bound framebuffer, so it
  // is set before CheckComplete unbinds it.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  size_ = size;
  CheckComplete("shadow", size, size);
}

}  // namespace engine::gl
