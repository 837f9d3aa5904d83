#pragma once
// The renderer's shaders, written once for OpenGL ES 3.0 and GL 3.3 core
// (GlProgram adds the version line). Vertex attribute locations are fixed
// here and by the vertex arrays that feed them.
namespace engine::gl {

// Lit meshes: per vertex 0 position, 1 normal, 2 uv; per instance 3..6 the
// world matrix's columns, 7 colour, 8 emission. Variants by LIGHTS (up to
// kMaxLights), SPOTS (the first of them that are spot lights), SHADOW (the
// first light has the shadow map), FOG (0 none, 1 linear, 2 exponential,
// 3 exponential squared) and POST (the vignette and grain, for a scene
// drawn straight into the window; uniforms as the composite's).
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth only: the torch's shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// Lines and particles: 0 world position, 1 uv, 2 colour; fogged (FOG and
// POST as above), not lit.
extern const char* const kUnlitVertex;
extern const char* const kUnlitFragment;
// The scene target onto the window, with vignette and film grain when the
// quality level has the post pass. Variants by EXACT (target and window of
// one size) and POST.
extern const char* const kCompositeVertex;
extern const char* const kCompositeFragment;
// The first view's background where nothing covers it, at the far plane,
// with the post pass's look: a scene drawn straight into the window.
extern const char* const kBackdropVertex;
extern const char* const kBackdropFragment;
// The grain's noise, Hash(pixel) in [0, 1), as the composite has it.
extern const char* const kGrainNoise;
// UI quads: 0 position in pixels (origin top left), 1 uv, 2 colour.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

inline constexpr int kMaxLights = 8;

}  // namespace engine::gl
