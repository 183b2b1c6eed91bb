// Mesh surfaces: the lit programs, the frame's draw items gathered and
// batched by part, the sun, and the shadow map pass.
#include "platform/gfx/scene_renderer_detail.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/gfx/mesh_data.h"
#include "platform/gfx/palette.h"

namespace savia {

using namespace scene_render;

namespace {

// Material names the renderer understands (everything else is kept for game
// code): "_Color" tints the main colour, "_EmissionColor" glows regardless
// of light, "_Reflection" (0..1) mixes in the reflection camera's picture (a
// water plane), "_Unlit" (> 0.5) skips lighting.
constexpr const char* kColorProperty = "_Color";
constexpr const char* kEmissionProperty = "_EmissionColor";
constexpr const char* kReflectionProperty = "_Reflection";
constexpr const char* kUnlitProperty = "_Unlit";

// Length of the longest transformed axis. Scaling a radius by it keeps the sphere around the mesh
// under uneven scale: (1, 3, 2) gives 3.
float maxScale(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

}  // namespace

// Packs the variant into 0 to 11: textured, soft shadows and reflection give 6 + 4 + 1 = 11.
// Shadows must be 0, 1 or 2, or slots of different variants collide.
std::size_t SceneRenderer::Impl::litIndex(bool textured, int shadows, bool reflection) {
  return (textured ? 6u : 0u) + static_cast<std::size_t>(shadows) * 2u + (reflection ? 1u : 0u);
}

// The lit program for a surface in the current view, its view uniforms set.
GlProgram& SceneRenderer::Impl::useLit(bool textured, bool ground) {
  // Needs the view pointer set and shadowMode final, since both the variant and its uniforms
  // depend on them.
  GlProgram& p = ground ? *groundPrograms[static_cast<std::size_t>(shadowMode)]
                        : *litPrograms[litIndex(textured, shadowMode, viewReflects)];
  // Uniforms stay with a program, so they are set once per view. The prepared list has to be
  // emptied when the view changes, or programs would keep the previous camera.
  if (std::find(prepared.begin(), prepared.end(), &p) == prepared.end()) {
    setCommon(p, *view);
    p.set("uTexture", 0);
    // Texture units are fixed: 0 for the surface, 1 for the shadow map (set in setCommon), 2 for
    // the reflection.
    p.set("uReflection", 2);
    p.set("uReflectionViewProj", reflectionViewProj);
    prepared.push_back(&p);
  } else {
    p.use();
  }
  return p;
}

// Leaves the program in use. It reads the sun and the shadow matrix and reach, so pickSun and
// shadowPass have to run before it.
void SceneRenderer::Impl::setCommon(GlProgram& p, const View& v) {
  p.use();
  p.set("uViewProj", v.viewProj);
  p.set("uCameraPos", v.position);
  p.set("uSunDir", sun.towards);
  // Without a sun the direction keeps its default and black removes its light.
  p.set("uSunColor", sun.present ? sun.color : glm::vec3(0));
  const glm::vec3 ambient = glm::vec3(env.ambientLight.r, env.ambientLight.g, env.ambientLight.b) * std::max(0.f, env.ambientIntensity);
  p.set("uAmbient", ambient);
  // Minus one stands for no fog, apart from the modes themselves.
  p.set("uFogMode", env.fog ? static_cast<int>(env.fogMode) : -1);
  p.set("uFogParams", glm::vec3(env.fogDensity, env.fogStartDistance, env.fogEndDistance));
  p.set("uFogColor", glm::vec3(env.fogColor.r, env.fogColor.g, env.fogColor.b));
  p.set("uLightViewProj", lightViewProj);
  p.set("uShadow", 1);
  p.set("uShadowFade", shadowReach - 5);
}

// Rebuilds items from contents, which must be gathered first. Items keep raw part pointers, so the
// models must outlive their use in the frame.
void SceneRenderer::Impl::collectItems(World& w) {
  items.clear();
  for (Renderer* r : contents.renderers) {
    GameObject& o = r->gameObject();
    if (o.isDestroyed()) continue;
    const glm::mat4 m = o.transform().localToWorld();
    Color main = r->color;
    // The palette steps in just for an untouched colour: a renderer left white, with no material
    // colour, that is not a model file. Setting either colour property switches it off.
    if (main == Color::white() && !r->material.hasVector(kColorProperty) && r->mesh != MeshKind::Model)
      if (auto p = paletteColorFor(o)) main = *p;
    glm::vec4 color = main.vec() * r->material.getVector(kColorProperty, glm::vec4(1));
    const glm::vec4 emission = r->material.getVector(kEmissionProperty, glm::vec4(0));
    const float reflection = std::clamp(r->material.getFloat(kReflectionProperty, 0), 0.f, 1.f);
    const bool unlit = r->material.getFloat(kUnlitProperty, 0) > 0.5f;
    auto add = [&](GpuPart* part, const glm::vec4& tint) {
      DrawItem item;
      item.part = part;
      std::memcpy(item.instance.model, glm::value_ptr(m), sizeof(item.instance.model));
      const glm::vec4 c = color * tint;
      std::memcpy(item.instance.color, glm::value_ptr(c), sizeof(item.instance.color));
      // Order the other code relies on: receives shadows, reflection share, unlit, unused.
      // shadowPass reads the first to find receivers.
      const float params[4] = {r->receiveShadows ? 1.f : 0.f, reflection, unlit ? 1.f : 0.f, 0};
      std::memcpy(item.instance.params, params, sizeof(params));
      std::memcpy(item.instance.emission, glm::value_ptr(emission), sizeof(item.instance.emission));
      item.centre = glm::vec3(m * glm::vec4(part->centre, 1));
      item.radius = part->radius * maxScale(m);
      // The box's half height in the world: each local axis adds its share.
      const float halfHeight = std::abs(m[0][1]) * part->halfSize.x + std::abs(m[1][1]) * part->halfSize.y +
                               std::abs(m[2][1]) * part->halfSize.z;
      // A unit cube turned 45 degrees about z reaches 0.707 below its centre: 0.707 * 0.5 from x
      // and the same from y.
      item.bottom = item.centre.y - halfHeight;
      item.layer = o.layer();
      item.casts = r->castShadows;
      // Judged on the final alpha, after renderer, material and part colours are multiplied; such
      // items cast no shadow.
      item.transparent = c.a < 0.999f;
      items.push_back(item);
    };
    if (r->mesh == MeshKind::Model) {
      if (r->modelFile().empty()) continue;  // the renderer already said why
      GpuModel* gm = model(w, r->modelFile());
      if (!gm->ok) continue;
      for (auto& part : gm->parts) {
        // Applied on each collection, so a changed quality setting reaches textures that are
        // already loaded.
        if (part->texture) part->texture->setBaseLevel(quality.globalTextureMipmapLimit);
        add(part.get(), part->baseColor);
      }
    } else {
      add(builtin[static_cast<std::size_t>(r->mesh)].get(), glm::vec4(1));
    }
  }
}

// Strength is intensity times the largest colour channel: intensity 2 with (0.5, 0.25, 0) gives 1.
// On a tie the earlier light stays.
void SceneRenderer::Impl::pickSun() {
  sun = {};
  // Below zero, so that a light of zero intensity can still become the sun and set the direction.
  float best = -1;
  for (Light* l : contents.lights) {
    if (l->lightType != LightType::Directional) continue;
    const float strength = l->intensity * std::max({l->color.r, l->color.g, l->color.b});
    if (strength <= best) continue;
    best = strength;
    sun.present = true;
    sun.towards = -glm::normalize(l->transform().forward());
    sun.color = glm::vec3(l->color.r, l->color.g, l->color.b) * std::max(0.f, l->intensity);
    sun.shadows = l->shadows;
  }
  shadowMode = 0;
  // Soft shadows need both the light and the quality setting to allow them; otherwise they fall
  // back to hard ones. shadowPass may still lower the mode to 0.
  if (sun.present && sun.shadows != LightShadows::None && quality.shadows != ShadowQuality::Disable)
    shadowMode = (sun.shadows == LightShadows::Soft && quality.shadows == ShadowQuality::All) ? 2 : 1;
}

void SceneRenderer::Impl::addToBatch(GpuPart* part, const MeshInstance& inst, bool coarse) {
  // A part without a coarse mesh goes into its normal batch instead of a second one that would
  // draw the same thing.
  coarse = coarse && part->shadowMesh;
  // Parts are aligned to more than one byte, so the lowest address bit is free to tell the coarse
  // batch from the full one.
  const auto key = reinterpret_cast<std::uint64_t>(part) | (coarse ? 1u : 0u);
  auto it = batchIndex.find(key);
  if (it == batchIndex.end()) {
    it = batchIndex.emplace(key, batches.size()).first;
    batches.push_back({part, coarse, {}});
  }
  batches[it->second].instances.push_back(inst);
}

// Keeps the batches themselves, so the positions in batchIndex stay valid and the vectors keep
// their memory. Emptying one container without the other would break the lookup.
void SceneRenderer::Impl::clearBatches() {
  for (Batch& b : batches) b.instances.clear();
}

void SceneRenderer::Impl::bindSurface(const GpuPart& part) {
  if (part.doubleSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  useLit(part.texture != nullptr);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, part.texture ? part.texture->id() : white.id());
}

// When lit is false the caller must already have its program bound, as drawTerrains and shadowPass
// do. Empty batches left by clearBatches are skipped.
void SceneRenderer::Impl::drawBatches(bool lit, bool shadowMeshes) {
  for (Batch& b : batches) {
    if (b.instances.empty()) continue;
    if (lit) bindSurface(*b.part);
    const bool low = (shadowMeshes || b.coarse) && b.part->shadowMesh;
    (low ? *b.part->shadowMesh : b.part->mesh).drawInstances(instanceStream, b.instances);
    ++stats.drawCalls;
    stats.triangles += (low ? b.part->shadowTriangles : b.part->triangles) * static_cast<long>(b.instances.size());
  }
}

// The shadow map covers a sphere around the part of the view nearest the
// camera; it moves in whole texels so edges do not crawl as it follows.
void SceneRenderer::Impl::shadowPass(const Camera* cam, float aspect,
                                     const std::vector<std::pair<const Camera*, float>>& viewers) {
  stats.shadows = false;
  if (shadowMode == 0 || !cam) {
    // Mode 0 makes useLit and the grass pick variants without shadows, so nothing samples a map
    // that was not drawn this frame. This pass therefore runs before the views.
    shadowMode = 0;
    return;
  }
  if (!shadowMap.ensure(kShadowMapSize)) {
    shadowMode = 0;
    return;
  }
  const float nearZ = std::max(cam->nearClipPlane, 0.01f);
  const float farZ = std::min(cam->farClipPlane, kShadowDistance);
  // Kept for setCommon, which passes a fade distance 5 m short of it.
  shadowReach = farZ;
  const float t = std::tan(glm::radians(std::clamp(cam->fieldOfView, 1.f, 170.f)) * 0.5f);
  const glm::vec3 camPos = cam->transform().position();
  const glm::quat rot = cam->transform().rotation();
  glm::vec3 corners[8];
  int k = 0;
  for (float z : {nearZ, farZ})
    for (float sx : {-1.f, 1.f})
      for (float sy : {-1.f, 1.f}) corners[k++] = camPos + rot * glm::vec3(sx * t * aspect * z, sy * t * z, z);
  glm::vec3 centre(0);
  for (const glm::vec3& c : corners) centre += c / 8.f;
  float radius = 0;
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
  // Rounding up hides tiny float changes as the camera turns. A varying radius would change the
  // texel size and defeat the snapping below.
  radius = std::ceil(radius);
  const glm::vec3 L = -sun.towards;  // the way light travels
  // With light almost straight down, a y up vector would be parallel to the view direction and
  // lookAt would break down.
  const glm::vec3 up = std::abs(L.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const float back = radius + 100;  // casters up to 100 m towards the sun still count
  const glm::mat4 view = glm::lookAt(centre - L * back, centre, up);
  // The light's eye sits back metres from the centre: for a radius of 50 that is 150, and the far
  // plane at 200 just reaches the far side of the sphere.
  glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, back + radius);
  glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1);
  const float half = static_cast<float>(kShadowMapSize) * 0.5f;
  const glm::vec2 o(origin.x * half, origin.y * half);
  // The world origin is measured in texels and shifted to the nearest whole one: at 10.3 the map
  // moves by -0.3 texel. The projection is orthographic, so adding to its translation column moves
  // the whole picture equally.
  const glm::vec2 snap = (glm::round(o) - o) / half;
  proj[3][0] += snap.x;
  proj[3][1] += snap.y;
  lightViewProj = proj * view;

  // What receives shadows: each drawing camera's view out to the shadow
  // distance, above the lowest receiver any of them shows (a shadow going
  // on below that lands on nothing).
  struct Slice {
    std::array<Plane, 6> planes;
    LayerMask mask;
  };
  std::vector<Slice> slices;
  for (const auto& [c, a] : viewers) {
    const float n = std::max(c->nearClipPlane, 0.0001f);
    // The far plane is kept beyond the near one even with odd clip settings, as equal planes would
    // divide by zero in the projection.
    const float f = std::max(std::min(c->farClipPlane, kShadowDistance), n * 1.001f);
    const glm::mat4 p = glm::perspective(glm::radians(std::clamp(c->fieldOfView, 0.01f, 179.f)), a, n, f);
    slices.push_back({frustumPlanes(p * c->viewMatrix()), c->cullingMask});
  }
  // If no receiver is found this stays huge, and the shadow length below clamps to 0.
  float floorY = std::numeric_limits<float>::max();
  for (const DrawItem& it : items) {
    if (it.instance.params[0] < 0.5f) continue;  // receives no shadow
    for (const Slice& s : slices)
      if (s.mask.contains(it.layer) && sphereVisible(s.planes, it.centre, it.radius)) {
        floorY = std::min(floorY, it.bottom);
        break;
      }
  }
  for (Terrain* t : contents.terrains)
    for (const Slice& s : slices)
      if (s.mask.contains(t->gameObject().layer())) floorY = std::min(floorY, t->transform().position().y);

  // The batches are shared with the views, so this pass must be finished before one fills them.
  clearBatches();
  int casters = 0;
  for (const DrawItem& it : items) {
    // Ground-sized meshes have nothing under them to shade and would fill
    // the whole map.
    if (!it.casts || it.transparent || it.radius > kGroundRadius) continue;
    const glm::vec3 p = glm::vec3(view * glm::vec4(it.centre, 1));
    // Sideways test against the square map, in light space; the sphere's radius keeps casters that
    // merely overlap its edge.
    if (std::abs(p.x) > radius + it.radius || std::abs(p.y) > radius + it.radius) continue;
    // How far its shadow can go: down to the lowest receiver, and at most
    // as far as the map looks towards the sun.
    float length = back;
    // Measured from the top of the sphere: 4 m above the floor with L.y = -0.5 gives 8 m. Level or
    // rising light never comes down to the floor, so it keeps the full length.
    if (L.y < -1e-4f) length = std::clamp((it.centre.y + it.radius - floorY) / -L.y, 0.f, back);
    if (std::none_of(slices.begin(), slices.end(),
                     [&](const Slice& s) { return shadowMayReach(s.planes, it.centre, it.radius, L, length); }))
      continue;
    addToBatch(it.part, it.instance);
    ++casters;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.framebuffer());
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  // glClear obeys the depth mask, so writes must be on before the clear.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);  // one-sided planes still cast
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depth slightly away from the light, so lit surfaces do not shadow themselves. It
  // is switched off again after the draw, or later passes would be shifted too.
  glPolygonOffset(1.5f, 3.f);
  depth.use();
  depth.set("uLightViewProj", lightViewProj);
  const long before = stats.triangles;
  // Asks for the coarse shadow meshes where parts have them. The framebuffer and viewport remain
  // those of the map, so the next pass has to set its own.
  drawBatches(false, true);
  stats.shadowTriangles = stats.triangles - before;
  glDisable(GL_POLYGON_OFFSET_FILL);
  stats.shadowCasters = casters;
  stats.shadows = true;
}

}  // namespace savia
