#pragma once

// GLSL 3.30 sources of the renderer's programs. Flat shading comes from the
// screen-space derivatives of the world position, so meshes need no normals
// and any non-uniform scale lights correctly. (Screen x and y follow the
// camera's right and up, whose cross product is its forward: the normal
// towards the viewer is therefore dFdy × dFdx.)
namespace savia::shaders {

inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;
layout(location = 8) in vec4 iEmission;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vLight;
flat out vec4 vColor;
flat out vec4 vParams;
flat out vec3 vEmission;
void main() {
  vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
  vEmission = iEmission.rgb;
  vWorld = w.xyz;
  vUv = aUv;
  vColor = iColor;
  vParams = iParams;
  vLight = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

// Shared by every lit program (put after the version line and the variant
// defines): sun, hemispheric ambient, shadow and fog. Software GL runs both
// sides of a branch more often than not, so what a program does not need is
// left out at compile time: SHADOWS is 0 (none), 1 (hard) or 2 (soft).
inline constexpr const char* kLighting = R"(
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogParams;
uniform vec3 uFogColor;
#if SHADOWS > 0
uniform sampler2DShadow uShadow;
uniform float uShadowFade;
// One lookup: the map compares its nearest texel for hard shadows and
// blends the four nearest comparisons for soft ones (its filter is set to
// match each frame).
float shadowAt(vec4 lightPos, float ndl) {
  vec3 p = lightPos.xyz * 0.5 + 0.5;  // the sun's projection is orthographic: w is 1
  p.z -= 0.0008 + 0.002 * (1.0 - ndl);
  return texture(uShadow, p);
}
#endif
vec3 shade(vec3 albedo, vec3 n, vec4 lightPos, bool receives, vec3 world) {
  float ndl = max(dot(n, uSunDir), 0.0);
  float s = 1.0;
#if SHADOWS > 0
  // Shadows end softly where the shadow map stops covering the view, so
  // nothing past it ever reads the map.
  float fade = clamp((length(world - uCameraPos) - uShadowFade) * 0.2, 0.0, 1.0);
  if (ndl > 0.0 && receives && fade < 1.0) s = mix(shadowAt(lightPos, ndl), 1.0, fade);
#endif
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  return albedo * (ambient + uSunColor * ndl * s);
}
vec3 fogged(vec3 c, vec3 world) {
  if (uFogMode < 0) return c;
  float d = length(world - uCameraPos);
  float f;
  if (uFogMode == 0) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
  else if (uFogMode == 1) f = exp(-uFogParams.x * d);
  else { float k = uFogParams.x * d; f = exp(-k * k); }
  return mix(uFogColor, c, f);
}
)";

// TEXTURED and REFLECTION (0 or 1) pick the variant; GROUND (flat ground
// facing up) skips working the normal out.
inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vLight;
flat in vec4 vColor;
flat in vec4 vParams;
flat in vec3 vEmission;
#if TEXTURED
uniform sampler2D uTexture;
#endif
#if REFLECTION
uniform sampler2D uReflection;
uniform mat4 uReflectionViewProj;
#endif
out vec4 oColor;
void main() {
#if GROUND
  const vec3 n = vec3(0.0, 1.0, 0.0);
#else
  vec3 n = normalize(cross(dFdy(vWorld), dFdx(vWorld)));
#endif
#if TEXTURED
  vec4 base = vColor * texture(uTexture, vUv);
#else
  vec4 base = vColor;
#endif
  vec3 c = vParams.z > 0.5 ? base.rgb : shade(base.rgb, n, vLight, vParams.x > 0.5, vWorld);
#if REFLECTION
  if (vParams.y > 0.0) {
    vec4 r = uReflectionViewProj * vec4(vWorld, 1.0);
    vec2 uv = r.xy / r.w * 0.5 + 0.5;
    c = mix(c, texture(uReflection, uv).rgb, clamp(vParams.y, 0.0, 1.0));
  }
#endif
  oColor = vec4(fogged(c + vEmission, vWorld), base.a);
}
)";

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The view direction, unnormalised, is linear across the screen: the vertex
// stage works it out for the three corners only.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vDir;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = far.xyz - uCameraPos * far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 oColor;
void main() {
  vec3 dir = normalize(vDir);
  vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, smoothstep(0.0, 0.45, dir.y))
                        : mix(uHorizon, uBottom, smoothstep(0.0, 0.12, -dir.y));
  oColor = vec4(c, 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec2 c = vec2((gl_VertexID & 1) == 1 ? 1.0 : -1.0, (gl_VertexID & 2) == 2 ? 1.0 : -1.0);
  vCorner = c;
  vColor = iColor;
  vec3 w = iPosSize.xyz + (uRight * c.x + uUp * c.y) * (0.5 * iPosSize.w);
  vWorld = w;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
out vec4 oColor;
void main() {
  float r = length(vCorner);
  float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
  if (a <= 0.003) discard;
  oColor = vec4(fogged(vColor.rgb, vWorld), a);
}
)";

inline constexpr const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(
in vec4 vColor;
in vec3 vWorld;
out vec4 oColor;
void main() { oColor = vec4(fogged(vColor.rgb, vWorld), vColor.a); }
)";

// Grass blades: one triangle each (corner 0 and 1 at the root, 2 the tip),
// bent by the wind at the tip.
inline constexpr const char* kGrassVertex = R"(#version 330 core
layout(location = 0) in vec4 aRootPhase;
layout(location = 1) in vec2 aHeightCorner;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uTime;
uniform vec3 uWave;
out vec3 vWorld;
out vec4 vLight;
out float vTip;
void main() {
  float corner = aHeightCorner.y;
  float height = aHeightCorner.x;
  float side = corner < 0.5 ? -1.0 : (corner < 1.5 ? 1.0 : 0.0);
  float tip = corner > 1.5 ? 1.0 : 0.0;
  float yaw = aRootPhase.w * 6.2831853;
  vec3 across = vec3(cos(yaw), 0.0, sin(yaw));
  vec3 p = aRootPhase.xyz + across * side * 0.16 * height;
  p.y += tip * height;
  float sway = sin(uTime * uWave.y * 6.2831853 + aRootPhase.w * 40.0) * uWave.x * uWave.z;
  p.xz += tip * sway * vec2(0.35, 0.2) * height;
  vWorld = p;
  vTip = tip;
  vLight = uLightViewProj * vec4(p, 1.0);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

inline constexpr const char* kGrassFragment = R"(
in vec3 vWorld;
in vec4 vLight;
in float vTip;
uniform vec3 uGrassColor;
out vec4 oColor;
void main() {
  vec3 albedo = uGrassColor * mix(0.55, 1.1, vTip);
  oColor = vec4(fogged(shade(albedo, vec3(0.0, 1.0, 0.0), vLight, true, vWorld), vWorld), 1.0);
}
)";

// Dear ImGui vertices: position (2D on the screen, where z reads as 0; 3D
// for world panels), uv and packed colour; the matrix maps them to clip
// space.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace savia::shaders
