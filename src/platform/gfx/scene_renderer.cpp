// The scene renderer's frame: set-up, which cameras draw, and each view
// drawn in order (shadows, sky, terrain, surfaces, particles, lines, UI).
#include "platform/gfx/scene_renderer_detail.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/gfx/mesh_data.h"
#include "platform/gfx/shaders.h"

namespace savia {

using namespace scene_render;

void FrameContents::gather(const World& w) {
  renderers.clear();
  lights.clear();
  terrains.clear();
  particleSystems.clear();
  lines.clear();
  // Each kind by its exact type (the classes are final).
  static const TypeInfo* const kinds[] = {&Renderer::staticType(), &Light::staticType(), &Terrain::staticType(),
                                          &ParticleSystem::staticType(), &LineRenderer::staticType()};
  for (Component* c : w.findObjectsOfType<Component>()) {
    const TypeInfo* t = &c->type();
    if (t == kinds[0]) renderers.push_back(static_cast<Renderer*>(c));
    else if (t == kinds[1]) lights.push_back(static_cast<Light*>(c));
    else if (t == kinds[2]) terrains.push_back(static_cast<Terrain*>(c));
    else if (t == kinds[3]) particleSystems.push_back(static_cast<ParticleSystem*>(c));
    else if (t == kinds[4]) lines.push_back(static_cast<LineRenderer*>(c));
  }
}

namespace {

constexpr float kCoarseBelowPixels = 20;  // projected radius under which round shapes go coarse

}  // namespace

View SceneRenderer::Impl::makeView(const Camera& cam, int width, int height, bool screen) {
  View v;
  v.view = cam.viewMatrix();
  const float nearZ = std::max(cam.nearClipPlane, 0.0001f);
  const float farZ = std::max(cam.farClipPlane, nearZ * 1.001f);
  v.proj = glm::perspective(glm::radians(std::clamp(cam.fieldOfView, 0.01f, 179.f)),
                            static_cast<float>(width) / static_cast<float>(std::max(1, height)), nearZ, farZ);
  v.viewProj = v.proj * v.view;
  v.position = cam.transform().position();
  v.right = cam.transform().right();
  v.up = cam.transform().up();
  v.planes = frustumPlanes(v.viewProj);
  v.mask = cam.cullingMask;
  v.screen = screen;
  return v;
}

void SceneRenderer::Impl::drawView(World& w, const View& v, GLuint fbo, int width, int height, bool useReflection) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The world turns the other way round from GL's view space (+Z looks
  // ahead), so outward faces, counter-clockwise in the world, reach the
  // screen clockwise.
  glFrontFace(GL_CW);
  // Depth only: the sky, drawn after the opaque scene, covers every pixel
  // nothing else did, so a colour clear would be a full-screen pass that no
  // pixel keeps.
  glClear(GL_DEPTH_BUFFER_BIT);
  ++stats.cameras;

  // Shared lit state.
  view = &v;
  prepared.clear();
  const bool reflect = useReflection && reflectionReady;
  viewReflects = reflect;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMode ? shadowMap.texture() : 0);
  if (shadowMode) shadowMap.setSoft(shadowMode == 2);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, reflect ? reflectionTexture : white.id());
  glActiveTexture(GL_TEXTURE0);

  // Opaque, nearest first so hidden pixels are rejected before shading.
  std::vector<DrawItem*> visible, transparent;
  for (DrawItem& it : items) {
    if (!v.mask.contains(it.layer) || !sphereVisible(v.planes, it.centre, it.radius)) continue;
    it.distance = glm::length(it.centre - v.position);
    (it.transparent ? transparent : visible).push_back(&it);
  }
  // Ground-sized things go last: whatever stands on them has already
  // claimed its pixels, which the ground then never shades. Terrains come
  // just before the ground meshes, as they lie on top of them.
  std::sort(visible.begin(), visible.end(), [](const DrawItem* a, const DrawItem* b) {
    const bool ga = a->radius > kGroundRadius, gb = b->radius > kGroundRadius;
    return ga != gb ? gb : a->distance < b->distance;
  });
  const auto firstGround = std::find_if(visible.begin(), visible.end(), [](const DrawItem* it) { return it->radius > kGroundRadius; });
  // Small on screen, round shapes use their coarse version: the vertex
  // stage runs on one thread and tiny triangles cost as much to set up as
  // big ones.
  const float coarseRatio = kCoarseBelowPixels * 2 / (static_cast<float>(height) * v.proj[1][1]);
  auto drawOpaque = [&](auto from, auto to) {
    clearBatches();
    for (auto i = from; i != to; ++i) addToBatch((*i)->part, (*i)->instance, (*i)->radius < (*i)->distance * coarseRatio);
    drawBatches(true);
  };
  drawOpaque(visible.begin(), firstGround);
  drawTerrains(w, v);
  drawOpaque(firstGround, visible.end());
  if (v.screen) stats.objects += static_cast<int>(visible.size() + transparent.size());
  drawSky(v);

  // Blended things: back to front, no depth writes.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (!transparent.empty()) {
    std::sort(transparent.begin(), transparent.end(), [](const DrawItem* a, const DrawItem* b) { return a->distance > b->distance; });
    std::vector<MeshInstance> one(1);
    for (DrawItem* it : transparent) {
      bindSurface(*it->part);
      one[0] = it->instance;
      it->part->mesh.drawInstances(instanceStream, one);
      ++stats.drawCalls;
      stats.triangles += it->part->triangles;
    }
  }
  drawParticles(v);
  drawLines(v);
  glDisable(GL_CULL_FACE);
  ui.drawWorldPanels(w, v.viewProj, v.mask.bits, v.position);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

const RenderStats& SceneRenderer::stats() const { return impl_->stats; }

bool SceneRenderer::init(std::string& error, std::string& warning) {
  Impl& m = *impl_;
  for (int textured = 0; textured < 2; ++textured)
    for (int shadows = 0; shadows < 3; ++shadows)
      for (int reflection = 0; reflection < 2; ++reflection) {
        const std::string defines = "#version 330 core\n#define TEXTURED " + std::to_string(textured) + "\n#define SHADOWS " +
                                    std::to_string(shadows) + "\n#define REFLECTION " + std::to_string(reflection) +
                                    "\n#define GROUND 0\n";
        auto p = std::make_unique<GlProgram>();
        if (!p->build("lit", {shaders::kLitVertex}, {defines.c_str(), shaders::kLighting, shaders::kLitFragment}, error)) return false;
        m.litPrograms[Impl::litIndex(textured != 0, shadows, reflection != 0)] = std::move(p);
      }
  for (int shadows = 0; shadows < 3; ++shadows) {
    const std::string defines = "#version 330 core\n#define TEXTURED 0\n#define SHADOWS " + std::to_string(shadows) +
                                "\n#define REFLECTION 0\n#define GROUND 1\n";
    auto p = std::make_unique<GlProgram>();
    if (!p->build("ground", {shaders::kLitVertex}, {defines.c_str(), shaders::kLighting, shaders::kLitFragment}, error)) return false;
    m.groundPrograms[static_cast<std::size_t>(shadows)] = std::move(p);
  }
  for (int shadows = 0; shadows < 3; ++shadows) {
    const std::string defines = "#version 330 core\n#define SHADOWS " + std::to_string(shadows) + "\n";
    auto p = std::make_unique<GlProgram>();
    if (!p->build("grass", {shaders::kGrassVertex}, {defines.c_str(), shaders::kLighting, shaders::kGrassFragment}, error)) return false;
    m.grassPrograms[static_cast<std::size_t>(shadows)] = std::move(p);
  }
  const char* unshadowed = "#version 330 core\n#define SHADOWS 0\n";
  if (!m.depth.build("depth", {shaders::kDepthVertex}, {shaders::kDepthFragment}, error) ||
      !m.sky.build("sky", {shaders::kSkyVertex}, {shaders::kSkyFragment}, error) ||
      !m.particles.build("particles", {shaders::kParticleVertex}, {unshadowed, shaders::kLighting, shaders::kParticleFragment}, error) ||
      !m.lines.build("lines", {shaders::kLineVertex}, {unshadowed, shaders::kLighting, shaders::kLineFragment}, error))
    return false;
  const MeshKind kinds[5] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder, MeshKind::Plane};
  for (MeshKind k : kinds) {
    auto part = std::make_unique<GpuPart>();
    Impl::uploadPart(*part, makeBuiltinMesh(k));
    // Shadows are soft-edged blobs at a distance: rounder shapes cast them
    // from coarser versions of themselves.
    MeshData low;
    if (k == MeshKind::Sphere) low = makeSphere(8, 5);
    if (k == MeshKind::Capsule) low = makeCapsule(8, 2);
    if (k == MeshKind::Cylinder) low = makeCylinder(8);
    if (!low.indices.empty()) {
      low.weld();
      part->shadowMesh = std::make_unique<GlMesh>();
      part->shadowMesh->upload(low);
      part->shadowTriangles = static_cast<long>(low.triangleCount());
    }
    m.builtin[static_cast<std::size_t>(k)] = std::move(part);
  }
  MeshData quad;
  quad.addQuad({0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0});
  Impl::uploadPart(m.terrainQuad, quad);
  const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
  m.white.upload(1, 1, whitePixel, false);
  glGenVertexArrays(1, &m.emptyVao);

  // Particles and lines point into the frame's stream at each draw.
  glGenVertexArrays(1, &m.particleVao);
  glBindVertexArray(m.particleVao);
  for (GLuint i = 0; i < 2; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glGenVertexArrays(1, &m.lineVao);
  glBindVertexArray(m.lineVao);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glBindVertexArray(0);

  if (!m.ui.init(error, warning)) return false;
  m.ui.setSpriteLookup([this](World& w, const std::string& name) { return impl_->sprite(w, name); });
  return true;
}

void SceneRenderer::render(World& world, unsigned framebuffer, int width, int height) {
  Impl& m = *impl_;
  m.stats = {};
  m.instanceStream.restart();
  width = std::max(1, width);
  height = std::max(1, height);
  const QualitySettings* q = world.findService<QualitySettings>();
  m.quality = q ? q->applied() : DisplayState{};
  const RenderSettings* rs = world.findService<RenderSettings>();
  m.env = rs ? rs->environment() : Environment{};
  m.ui.beginFrame();
  m.contents.gather(world);
  m.collectItems(world);
  m.pickSun();

  // Which cameras draw: every enabled one with a target texture, and the
  // screen camera with the highest depth (a cut-scene camera replaces the
  // main one by being enabled above it).
  std::vector<Camera*> textureCams;
  Camera* screenCam = nullptr;
  for (Camera* c : Camera::all(world)) {
    if (!c->isActiveAndEnabled() || c->gameObject().isDestroyed()) continue;
    if (c->targetTexture) textureCams.push_back(c);
    else if (!c->reflection && (!screenCam || c->depth > screenCam->depth)) screenCam = c;
  }
  std::stable_sort(textureCams.begin(), textureCams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

  const Camera* shadowCam = screenCam ? screenCam : (textureCams.empty() ? nullptr : textureCams.front());
  const float shadowAspect = screenCam ? static_cast<float>(width) / static_cast<float>(height)
                                       : (shadowCam ? shadowCam->targetTexture->aspect() : 1.f);
  std::vector<std::pair<const Camera*, float>> viewers;
  for (Camera* c : textureCams) viewers.emplace_back(c, c->targetTexture->aspect());
  if (screenCam) viewers.emplace_back(screenCam, static_cast<float>(width) / static_cast<float>(height));
  m.shadowPass(shadowCam, shadowAspect, viewers);

  for (auto& [key, target] : m.targets) target.drawn = false;
  m.reflectionReady = false;
  for (Camera* c : textureCams) {
    const auto& tex = c->targetTexture.value;
    RenderTarget& target = m.targets[tex.get()];
    if (target.owner.lock() != tex) {
      target.owner = tex;
    }
    if (!target.fb.ensure(tex->width, tex->height)) continue;
    const View v = m.makeView(*c, tex->width, tex->height, false);
    m.drawView(world, v, target.fb.framebuffer(), tex->width, tex->height, false);
    target.drawn = true;
    if (c->reflection && !m.reflectionReady) {
      m.reflectionReady = true;
      m.reflectionTexture = target.fb.colorTexture();
      m.reflectionViewProj = v.viewProj;
    }
  }
  // Render textures whose asset is gone give their memory back.
  for (auto it = m.targets.begin(); it != m.targets.end();)
    it = it->second.owner.expired() ? m.targets.erase(it) : std::next(it);

  if (screenCam) {
    const View v = m.makeView(*screenCam, width, height, true);
    m.drawView(world, v, framebuffer, width, height, true);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Playing videos cover the view; the screen UI stays over them.
  m.video.draw(world, framebuffer, width, height);

  // Screen UI over everything.
  glFrontFace(GL_CCW);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  m.ui.drawScreen(world, width, height);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  m.ui.endFrame();

  // Grass of terrains no longer drawn is freed.
  for (auto it = m.grassFields.begin(); it != m.grassFields.end();) {
    if (!it->second->seen) it = m.grassFields.erase(it);
    else {
      it->second->seen = false;
      ++it;
    }
  }
}

}  // namespace savia
