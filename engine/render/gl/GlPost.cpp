/*
 * Looks up the post pass's uniforms in a program and writes a frame's values to them.
 */
#include "engine/render/gl/GlPost.h"

namespace engine::gl {

void PostUniforms::Find(const GlProgram& program) {
  resolution = program.Uniform("uResolution");
  seed = program.Uniform("uSeed");
  vignette = program.Uniform("uVignette");
  grain = program.Uniform("uGrain");
}

// `post.on` is not read here: the choice of program settles it.
void PostUniforms::Set(const Post& post) const {
  glUniform2f(resolution, static_cast<float>(post.screen.width), static_cast<float>(post.screen.height));
  glUniform1f(seed, post.seed);
  glUniform1f(vignette, post.vignette);
  glUniform1f(grain, post.grain);
}

}  // namespace engine::gl
