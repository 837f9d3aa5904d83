/*
 * Defines the function pointers listed in the header, null until Load fills them through SDL,
 * which needs a current context.
 */
#include "engine/render/gl/GlApi.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace engine::gl {

#define HUSHABY_GL_DEFINE(type, name) type name = nullptr;
HUSHABY_GL_FUNCTIONS(HUSHABY_GL_DEFINE)
#undef HUSHABY_GL_DEFINE

void Load() {
// Stops at the first missing function; pointers earlier in the list stay set.
#define HUSHABY_GL_LOAD(type, name)                                              \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                   \
  if (!name) throw std::runtime_error(std::string("OpenGL function ") + #name + " is missing");
  HUSHABY_GL_FUNCTIONS(HUSHABY_GL_LOAD)
#undef HUSHABY_GL_LOAD
}

}  // namespace engine::gl
