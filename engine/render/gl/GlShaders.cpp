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

const char* const kLitFragment = R"(
const int kMaxLights = 8;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uAmbient;
uniform highp vec3 uCamera;
uniform int uLightCount;
uniform highp vec4 uLightPosition[kMaxLights];  // w: 0 directional, 1 point, 2 spot
uniform vec4 uLightDirection[kMaxLights];       // where it shines; w: cos of the cone's edge
uniform vec4 uLightColor[kMaxLights];           // colour times intensity; w: range
uniform vec4 uLightCone[kMaxLights];            // x: cos where the cone is full; y: 1 for the shadowed light
uniform int uShadowTaps;                        // 0: no shadow map
uniform highp vec2 uShadowTexel;
uniform vec3 uFogColor;
uniform highp vec4 uFog;                        // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
in highp vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in highp vec4 vShadow;
out vec4 fragColor;

float Shadow() {
  if (vShadow.w <= 0.0) return 1.0;
  highp vec3 p = vShadow.xyz / vShadow.w;
  if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
  if (uShadowTaps == 1) return texture(uShadowMap, p);
  highp vec2 d = uShadowTexel * 0.75;
  return 0.25 * (texture(uShadowMap, vec3(p.x - d.x, p.y - d.y, p.z)) +
                 texture(uShadowMap, vec3(p.x + d.x, p.y - d.y, p.z)) +
                 texture(uShadowMap, vec3(p.x - d.x, p.y + d.y, p.z)) +
                 texture(uShadowMap, vec3(p.x + d.x, p.y + d.y, p.z)));
}

float FogFactor(highp float distance) {
  int mode = int(uFog.x + 0.5);
  if (mode == 1) return clamp((uFog.w - distance) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);
  if (mode == 2) return exp(-uFog.y * distance);
  if (mode == 3) {
    highp float k = uFog.y * distance;
    return exp(-k * k);
  }
  return 1.0;
}

void main() {
  vec4 albedo = texture(uTexture, vUv) * vColor;
  vec3 n = normalize(vNormal);
  float shadow = uShadowTaps > 0 ? Shadow() : 1.0;
  vec3 light = uAmbient;
  for (int i = 0; i < kMaxLights; ++i) {
    if (i >= uLightCount) break;
    highp vec4 lp = uLightPosition[i];
    vec3 l;
    float fade = 1.0;
    if (lp.w < 0.5) {
      l = -uLightDirection[i].xyz;
    } else {
      highp vec3 to = lp.xyz - vWorld;
      highp float d = length(to);
      l = to / max(d, 1e-4);
      float f = d / max(uLightColor[i].w, 1e-4);
      // Near the light it falls as the square; at its range it is gone.
      float window = clamp(1.0 - f * f * f * f, 0.0, 1.0);
      fade = window * window / (1.0 + 25.0 * f * f);
      if (lp.w > 1.5) {
        fade *= smoothstep(uLightDirection[i].w, uLightCone[i].x, dot(-l, uLightDirection[i].xyz));
        if (uLightCone[i].y > 0.5) fade *= shadow;
      }
    }
    light += uLightColor[i].rgb * (fade * max(dot(n, l), 0.0));
  }
  vec3 colour = albedo.rgb * light + vEmission;
  colour = mix(uFogColor, colour, FogFactor(distance(vWorld, uCamera)));
  fragColor = vec4(colour, albedo.a);
}
)";

const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aWorld0;
layout(location = 4) in vec4 aWorld1;
layout(location = 5) in vec4 aWorld2;
layout(location = 6) in vec4 aWorld3;
uniform mat4 uViewProjection;
void main() {
  gl_Position = uViewProjection * (mat4(aWorld0, aWorld1, aWorld2, aWorld3) * vec4(aPosition, 1.0));
}
)";

const char* const kShadowFragment = R"(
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

const char* const kUnlitFragment = R"(
uniform sampler2D uTexture;
uniform int uDisc;  // 1: a soft round spot (particles without a texture)
uniform vec3 uEmission;
uniform highp vec3 uCamera;
uniform vec3 uFogColor;
uniform highp vec4 uFog;
in highp vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;

float FogFactor(highp float distance) {
  int mode = int(uFog.x + 0.5);
  if (mode == 1) return clamp((uFog.w - distance) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);
  if (mode == 2) return exp(-uFog.y * distance);
  if (mode == 3) {
    highp float k = uFog.y * distance;
    return exp(-k * k);
  }
  return 1.0;
}

void main() {
  vec4 c = texture(uTexture, vUv) * vColor;
  if (uDisc == 1) c.a *= 1.0 - smoothstep(0.4, 1.0, length(vUv * 2.0 - 1.0));
  vec3 colour = mix(uFogColor, c.rgb + uEmission, FogFactor(distance(vWorld, uCamera)));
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

const char* const kCompositeFragment = R"(
uniform sampler2D uScene;
uniform int uPost;
uniform highp vec2 uResolution;
uniform highp float uSeed;
uniform float uVignette;
uniform float uGrain;
in vec2 vUv;
out vec4 fragColor;

highp float Hash(highp vec2 p) {
  highp vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}

void main() {
  vec3 c = texture(uScene, vUv).rgb;
  if (uPost == 1) {
    // Darker towards the corners, like a torch-lit lens.
    float r = length((vUv - 0.5) * vec2(1.0, 0.8)) * 1.6;
    c *= 1.0 - uVignette * smoothstep(0.35, 1.0, r);
    // Grain changes every frame; it shows most in the dark.
    float g = Hash(floor(vUv * uResolution) + vec2(uSeed * 17.0, uSeed * 29.0)) - 0.5;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c += g * uGrain * (1.0 - 0.5 * luma);
  }
  fragColor = vec4(c, 1.0);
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
