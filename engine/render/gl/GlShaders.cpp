#include "engine/render/gl/GlShaders.h"

namespace engine::gl {

const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aWorld0;
layout(location = 4) in vec4 aWorld1;
layout(location = 5) in vec4 aWorld2;
layout(location = 6) in vec4 aWorld3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aEmission;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
out highp vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
out highp vec4 vShadow;
void main() {
  mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
  vec4 p = world * vec4(aPosition, 1.0);
  mat3 m = mat3(world);
  // The inverse transpose, for scales without shear: m * S^-2.
  vec3 s = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = m * (aNormal / max(s, vec3(1e-12)));
  vWorld = p.xyz;
  vUv = aUv;
  vColor = aColor;
  vEmission = aEmission.rgb;
  vShadow = uShadowMatrix * p;
  gl_Position = uViewProjection * p;
}
)";

// Noise from the pixel and the frame, without sin(): steady on every GPU.
#define HUSHABY_GRAIN_NOISE                         \
  "highp float Hash(highp vec2 p) {\n"              \
  "  highp vec3 q = fract(vec3(p.xyx) * 0.1031);\n" \
  "  q += dot(q, q.yzx + 33.33);\n"                 \
  "  return fract((q.x + q.y) * q.z);\n"            \
  "}\n"

// The post pass's look, for the one full-screen pass that shows a scaled
// scene or for the scene's own shaders when it is drawn straight into the
// window. It is affine in the colour, so blending what it gives blends as
// though it came after.
#define HUSHABY_POST                                                              \
  "uniform highp vec2 uResolution;\n"                                            \
  "uniform highp float uSeed;\n"                                                 \
  "uniform float uVignette;\n"                                                   \
  "uniform float uGrain;\n" HUSHABY_GRAIN_NOISE                                  \
  "vec3 Post(vec3 c) {\n"                                                        \
  "  // Darker towards the corners, like a torch-lit lens; in the square of the\n" \
  "  // distance from the middle, which costs no root.\n"                         \
  "  vec2 q = (gl_FragCoord.xy / uResolution - 0.5) * vec2(1.6, 1.28);\n"         \
  "  c *= 1.0 - uVignette * clamp((dot(q, q) - 0.12) * 1.3, 0.0, 1.0);\n"         \
  "  // Grain changes every frame; it shows most in the dark.\n"                  \
  "  float g = Hash(floor(gl_FragCoord.xy) + vec2(uSeed * 17.0, uSeed * 29.0)) - 0.5;\n" \
  "  return c + g * uGrain * (1.0 - 0.5 * c.g);\n"                               \
  "}\n"

// Variants: LIGHTS (0..8), SPOTS (how many of them, the first ones, are
// spot lights), SHADOW (whether the first of them has the shadow map), FOG
// (0 none, 1 linear, 2 exponential, 3 exponential squared), POST (the
// vignette and grain: drawn straight into the window). Fixed counts let
// the compiler unroll the light loops; the light terms have no branches,
// which software rasterisers and phone GPUs alike run faster, and the
// point and directional lights skip the cone's terms.
const char* const kLitFragment = R"(
uniform sampler2D uTexture;
uniform vec3 uAmbient;
uniform highp vec3 uCamera;
#if LIGHTS > 0
// xyz: position, or for a directional light the way towards it; w: 1, or
// 0 for a directional light.
uniform highp vec4 uLightPosition[LIGHTS];
// xyz: where it shines; w: 1 / range^2 (0: no fall-off).
uniform vec4 uLightDirection[LIGHTS];
// rgb: colour times intensity.
uniform vec4 uLightColor[LIGHTS];
#endif
#if SPOTS > 0
// Scale and offset from the cosine to the cone's smooth edge.
uniform vec2 uLightCone[SPOTS];
#endif
#if SHADOW
uniform sampler2DShadow uShadowMap;
#endif
#if FOG > 0
uniform vec3 uFogColor;
uniform highp vec4 uFog;  // unused, density, start, end
#endif
#if POST
)" HUSHABY_POST R"(
#endif
in highp vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in highp vec4 vShadow;
out vec4 fragColor;

#if LIGHTS > 0
// How much of light i reaches this point, from the way `l` towards it:
// near the light it falls as the square; at its range it is gone.
float Fade(int i, out vec3 l) {
  highp vec3 to = uLightPosition[i].xyz - vWorld * uLightPosition[i].w;
  highp float d2 = max(dot(to, to), 1e-8);
  l = to * inversesqrt(d2);
  float f2 = d2 * uLightDirection[i].w;
  float window = clamp(1.0 - f2 * f2, 0.0, 1.0);
  return window * window / (1.0 + 25.0 * f2);
}
#endif

#if SPOTS > 0
// A spot light's cone: full in its inner part, fading to its edge.
float Cone(int i, vec3 l) {
  float cone = clamp(dot(-l, uLightDirection[i].xyz) * uLightCone[i].x + uLightCone[i].y, 0.0, 1.0);
  return cone * cone * (3.0 - 2.0 * cone);
}
#endif

void main() {
  vec4 albedo = texture(uTexture, vUv) * vColor;
  vec3 n = normalize(vNormal);
  vec3 light = uAmbient;
  vec3 l;
#if SHADOW
  // One filtered, compared tap: soft edges. Where the map does not reach
  // (outside the cone, beyond the range, behind the light) the cone or the
  // fall-off is 0 already, so the tap needs no bounds.
  {
    float fade = Fade(0, l) * Cone(0, l) * textureProj(uShadowMap, vShadow);
    light += uLightColor[0].rgb * (fade * max(dot(n, l), 0.0));
  }
#endif
#if SPOTS > 0
  for (int i = SHADOW; i < SPOTS; ++i) {
    float fade = Fade(i, l) * Cone(i, l);
    light += uLightColor[i].rgb * (fade * max(dot(n, l), 0.0));
  }
#endif
#if LIGHTS > 0
  for (int i = SPOTS; i < LIGHTS; ++i) {
    float fade = Fade(i, l);
    light += uLightColor[i].rgb * (fade * max(dot(n, l), 0.0));
  }
#endif
  vec3 colour = albedo.rgb * light + vEmission;
#if FOG > 0
  highp float distance = length(vWorld - uCamera);
#if FOG == 1
  float f = clamp((uFog.w - distance) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);
#elif FOG == 2
  float f = exp(-uFog.y * distance);
#else
  highp float k = uFog.y * distance;
  float f = exp(-k * k);
#endif
  colour = mix(uFogColor, colour, f);
#endif
#if POST
  colour = Post(colour);
#endif
  fragColor = vec4(colour, albedo.a);
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aWorld0;
layout(location = 4) in vec4 aWorld1;
layout(location = 5) in vec4 aWorld2;
layout(location = 6) in vec4 aWorld3;
uniform mat4 uViewProjection;
void main() {
  vec4 p = mat4(aWorld0, aWorld1, aWorld2, aWorld3) * vec4(aPosition, 1.0);
  gl_Position = uViewProjection * p;
}
)";

const char* const kDepthFragment = R"(
void main() {}
)";

const char* const kUnlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out highp vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vWorld = aPosition;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Variants: FOG and POST as for the lit program.
const char* const kUnlitFragment = R"(
uniform sampler2D uTexture;
uniform int uDisc;  // 1: a soft round spot (particles without a texture)
uniform vec3 uEmission;
uniform highp vec3 uCamera;
#if FOG > 0
uniform vec3 uFogColor;
uniform highp vec4 uFog;
#endif
#if POST
)" HUSHABY_POST R"(
#endif
in highp vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;

void main() {
  vec4 c = texture(uTexture, vUv) * vColor;
  if (uDisc == 1) c.a *= 1.0 - smoothstep(0.4, 1.0, length(vUv * 2.0 - 1.0));
  vec3 colour = c.rgb + uEmission;
#if FOG > 0
  highp float distance = length(vWorld - uCamera);
#if FOG == 1
  float f = clamp((uFog.w - distance) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);
#elif FOG == 2
  float f = exp(-uFog.y * distance);
#else
  highp float k = uFog.y * distance;
  float f = exp(-k * k);
#endif
  colour = mix(uFogColor, colour, f);
#endif
#if POST
  colour = Post(colour);
#endif
  fragColor = vec4(colour, c.a);
}
)";

const char* const kCompositeVertex = R"(
out vec2 vUv;
void main() {
  // One triangle that covers the screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kGrainNoise = HUSHABY_GRAIN_NOISE;

// Variants: EXACT (the target has the window's size: one texel a pixel),
// POST (vignette and grain).
const char* const kCompositeFragment = R"(
uniform sampler2D uScene;
#if POST
)" HUSHABY_POST R"(
#endif
in vec2 vUv;
out vec4 fragColor;

void main() {
#if EXACT
  vec3 c = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
#else
  vec3 c = texture(uScene, vUv).rgb;
#endif
#if POST
  c = Post(c);
#endif
  fragColor = vec4(c, 1.0);
}
)";

// Where no opaque mesh covers the first view: its background colour, at
// the far plane, so that only the pixels nothing was drawn on pass the
// depth test; with the post pass's look, since it is drawn straight into
// the window.
const char* const kBackdropVertex = R"(
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* const kBackdropFragment = R"(
uniform vec3 uColour;
)" HUSHABY_POST R"(
out vec4 fragColor;
void main() {
  fragColor = vec4(Post(uColour), 1.0);
}
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
uniform sampler2D uTexture;
uniform int uAlphaOnly;  // 1: a glyph atlas, coverage in red
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = uAlphaOnly == 1 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

}  // namespace engine::gl
