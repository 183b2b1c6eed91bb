#include "platform/gfx/scene_renderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/asset_store.h"
#include "platform/gfx/gl_program.h"
#include "platform/gfx/gl_resources.h"
#include "platform/gfx/mesh_data.h"
#include "platform/gfx/model_data.h"
#include "platform/gfx/palette.h"
#include "platform/gfx/shaders.h"
#include "platform/gfx/ui_painter.h"
#include "platform/render/render.h"

namespace savia {

namespace {

// Material names the renderer understands (everything else is kept for game
// code): "_Color" tints the main colour, "_EmissionColor" glows regardless
// of light, "_Reflection" (0..1) mixes in the reflection camera's picture (a
// water plane), "_Unlit" (> 0.5) skips lighting.
constexpr const char* kColorProperty = "_Color";
constexpr const char* kEmissionProperty = "_EmissionColor";
constexpr const char* kReflectionProperty = "_Reflection";
constexpr const char* kUnlitProperty = "_Unlit";

constexpr int kMaxParticles = 20000;
constexpr long kMaxGrassBlades = 250000;
constexpr float kGrassChunk = 8;       // metres per side of a grass chunk
constexpr float kMaxGrassDistance = 150;
constexpr float kGroundRadius = 20;     // bounding radius from which a mesh counts as ground
constexpr float kCoarseBelowPixels = 20;  // projected radius under which round shapes go coarse

struct Plane {
  glm::vec3 n;
  float d;
};

std::array<Plane, 6> frustumPlanes(const glm::mat4& vp) {
  std::array<Plane, 6> planes;
  const glm::mat4 m = glm::transpose(vp);
  const glm::vec4 rows[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (int i = 0; i < 6; ++i) {
    const float len = glm::length(glm::vec3(rows[i]));
    planes[static_cast<std::size_t>(i)] = {glm::vec3(rows[i]) / len, rows[i].w / len};
  }
  return planes;
}

bool sphereVisible(const std::array<Plane, 6>& planes, const glm::vec3& c, float r) {
  for (const Plane& p : planes)
    if (glm::dot(p.n, c) + p.d < -r) return false;
  return true;
}

float maxScale(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

std::uint32_t hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
float hash01(std::uint32_t x) { return static_cast<float>(hash(x) >> 8) / 16777216.f; }

struct GpuPart {
  GlMesh mesh;
  std::unique_ptr<GlMesh> shadowMesh;  // fewer triangles for the shadow map, when worth it
  long shadowTriangles = 0;
  std::unique_ptr<GlTexture> texture;
  glm::vec4 baseColor{1};
  bool doubleSided = false;
  glm::vec3 centre{0};
  float radius = 1;
  long triangles = 0;
};

struct GpuModel {
  bool ok = false;
  std::vector<std::unique_ptr<GpuPart>> parts;
};

// One mesh renderer part prepared for this frame.
struct DrawItem {
  GpuPart* part = nullptr;
  MeshInstance instance;
  glm::vec3 centre{0};  // world bounding sphere
  float radius = 0;
  int layer = 0;
  bool casts = true;
  bool transparent = false;
  float distance = 0;   // to the view being drawn
};

struct Batch {
  GpuPart* part = nullptr;
  bool coarse = false;  // drawn with the part's coarse mesh
  std::vector<MeshInstance> instances;
};

struct RenderTarget {
  std::weak_ptr<const RenderTexture> owner;
  GlFramebuffer fb;
  bool drawn = false;
};

struct GrassChunk {
  GLint first = 0;       // first vertex
  GLsizei blades = 0;
  glm::vec3 centre{0};
  float radius = 0;
};

struct GrassField {
  glm::vec3 origin{0};
  glm::vec3 size{0};
  float rate = 0;
  GLuint vao = 0, vbo = 0;
  std::vector<GrassChunk> chunks;
  bool seen = false;
  ~GrassField() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
  }
};

struct Sun {
  bool present = false;
  glm::vec3 towards{0, 1, 0};  // unit vector pointing at the sun
  glm::vec3 color{0};
  LightShadows shadows = LightShadows::None;
};

struct View {
  glm::mat4 view{1}, proj{1}, viewProj{1};
  glm::vec3 position{0};
  glm::vec3 right{1, 0, 0}, up{0, 1, 0};
  std::array<Plane, 6> planes{};
  LayerMask mask = LayerMask::everything();
  bool screen = false;
};

}  // namespace

struct SceneRenderer::Impl {
  // Lit programs by variant: textured × shadows (none, hard, soft) × reflection.
  std::array<std::unique_ptr<GlProgram>, 12> litPrograms;
  std::array<std::unique_ptr<GlProgram>, 3> grassPrograms;   // by shadows
  std::array<std::unique_ptr<GlProgram>, 3> groundPrograms;  // terrain ground, by shadows
  GlProgram depth, sky, particles, lines;
  std::array<std::unique_ptr<GpuPart>, 5> builtin;
  GpuPart terrainQuad;
  GlTexture white;
  GLuint emptyVao = 0;
  GLuint particleVao = 0, particleVbo = 0;
  GLuint lineVao = 0, lineVbo = 0;
  GlShadowMap shadowMap;
  UiPainter ui;
  RenderStats stats;

  std::unordered_map<std::string, std::unique_ptr<GpuModel>> models;
  std::unordered_map<std::string, std::unique_ptr<GlTexture>> sprites;  // null: failed
  std::map<const RenderTexture*, RenderTarget> targets;
  std::map<const Terrain*, std::unique_ptr<GrassField>> grassFields;

  // Per frame.
  DisplayState quality;
  Environment env;
  Sun sun;
  int shadowMode = 0;  // 0 none, 1 hard, 2 soft
  glm::mat4 lightViewProj{1};
  float shadowReach = kShadowDistance;  // metres from the camera the map covers
  bool reflectionReady = false;
  GLuint reflectionTexture = 0;
  glm::mat4 reflectionViewProj{1};
  std::vector<DrawItem> items;
  std::vector<Batch> batches;
  std::unordered_map<std::uint64_t, std::size_t> batchIndex;
  std::vector<float> particleData;
  std::vector<float> lineData;
  // The view being drawn and the programs already given its uniforms.
  const View* view = nullptr;
  bool viewReflects = false;
  std::vector<const GlProgram*> prepared;

  ~Impl() {
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (particleVao) glDeleteVertexArrays(1, &particleVao);
    if (lineVao) glDeleteVertexArrays(1, &lineVao);
    for (GLuint b : {particleVbo, lineVbo})
      if (b) glDeleteBuffers(1, &b);
  }

  static void uploadPart(GpuPart& p, const MeshData& data) {
    p.mesh.upload(data);
    const glm::vec3 lo = data.boundsMin(), hi = data.boundsMax();
    p.centre = (lo + hi) * 0.5f;
    p.radius = glm::length(hi - lo) * 0.5f;
    p.triangles = static_cast<long>(data.triangleCount());
  }

  GpuModel* model(World& w, const std::filesystem::path& file) {
    const std::string key = file.string();
    auto it = models.find(key);
    if (it != models.end()) return it->second.get();
    auto gm = std::make_unique<GpuModel>();
    ModelData data;
    std::string error;
    if (loadGltfModel(file, data, error)) {
      gm->ok = true;
      for (ModelPart& mp : data.parts) {
        auto part = std::make_unique<GpuPart>();
        uploadPart(*part, mp.mesh);
        part->baseColor = mp.baseColor;
        part->doubleSided = mp.doubleSided;
        if (!mp.texture.empty()) {
          part->texture = std::make_unique<GlTexture>();
          part->texture->upload(mp.textureWidth, mp.textureHeight, mp.texture.data());
        }
        gm->parts.push_back(std::move(part));
      }
    } else {
      w.log().error("Renderer: no se pudo cargar el modelo: {0}", error);
    }
    GpuModel* raw = gm.get();
    models.emplace(key, std::move(gm));
    return raw;
  }

  UiTexture sprite(World& w, const std::string& name) {
    // A camera's render texture by its name (minimaps, mirrors).
    for (auto& [tex, target] : targets)
      if (!target.owner.expired() && tex->name == name && target.fb.colorTexture())
        return {target.fb.colorTexture(), true};
    const std::string key = w.service<AssetStore>().root().string() + "|" + name;
    auto it = sprites.find(key);
    if (it == sprites.end()) {
      std::unique_ptr<GlTexture> tex;
      const bool hasExtension = std::filesystem::path(name).has_extension();
      const std::vector<std::string> candidates =
          hasExtension ? std::vector<std::string>{name} : std::vector<std::string>{"sprites/" + name + ".png", name + ".png"};
      std::string error, firstError;
      for (const std::string& c : candidates) {
        const std::filesystem::path file = w.service<AssetStore>().locate(c, error);
        if (file.empty()) {
          if (firstError.empty()) firstError = error;
          continue;
        }
        int width = 0, height = 0, comps = 0;
        stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &comps, 4);
        if (!pixels) {
          firstError = file.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "imagen ilegible");
          continue;
        }
        tex = std::make_unique<GlTexture>();
        tex->upload(width, height, pixels);
        stbi_image_free(pixels);
        break;
      }
      if (!tex) w.log().warning("UI: no se encuentra el sprite \"{0}\" ({1}); se dibuja el color liso", name, firstError);
      it = sprites.emplace(key, std::move(tex)).first;
    }
    if (!it->second) return {};
    it->second->setBaseLevel(quality.globalTextureMipmapLimit);
    return {it->second->id(), false};
  }

  static std::size_t litIndex(bool textured, int shadows, bool reflection) {
    return (textured ? 6u : 0u) + static_cast<std::size_t>(shadows) * 2u + (reflection ? 1u : 0u);
  }

  // The lit program for a surface in the current view, its view uniforms set.
  GlProgram& useLit(bool textured, bool ground = false) {
    GlProgram& p = ground ? *groundPrograms[static_cast<std::size_t>(shadowMode)]
                          : *litPrograms[litIndex(textured, shadowMode, viewReflects)];
    if (std::find(prepared.begin(), prepared.end(), &p) == prepared.end()) {
      setCommon(p, *view);
      p.set("uTexture", 0);
      p.set("uReflection", 2);
      p.set("uReflectionViewProj", reflectionViewProj);
      prepared.push_back(&p);
    } else {
      p.use();
    }
    return p;
  }

  void setCommon(GlProgram& p, const View& v) {
    p.use();
    p.set("uViewProj", v.viewProj);
    p.set("uCameraPos", v.position);
    p.set("uSunDir", sun.towards);
    p.set("uSunColor", sun.present ? sun.color : glm::vec3(0));
    const glm::vec3 ambient = glm::vec3(env.ambientLight.r, env.ambientLight.g, env.ambientLight.b) * std::max(0.f, env.ambientIntensity);
    p.set("uAmbient", ambient);
    p.set("uFogMode", env.fog ? static_cast<int>(env.fogMode) : -1);
    p.set("uFogParams", glm::vec3(env.fogDensity, env.fogStartDistance, env.fogEndDistance));
    p.set("uFogColor", glm::vec3(env.fogColor.r, env.fogColor.g, env.fogColor.b));
    p.set("uLightViewProj", lightViewProj);
    p.set("uShadow", 1);
    p.set("uShadowFade", shadowReach - 5);
  }

  void collectItems(World& w) {
    items.clear();
    for (Renderer* r : w.findObjectsOfType<Renderer>()) {
      GameObject& o = r->gameObject();
      if (o.isDestroyed()) continue;
      const glm::mat4 m = o.transform().localToWorld();
      Color main = r->color;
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
        const float params[4] = {r->receiveShadows ? 1.f : 0.f, reflection, unlit ? 1.f : 0.f, 0};
        std::memcpy(item.instance.params, params, sizeof(params));
        std::memcpy(item.instance.emission, glm::value_ptr(emission), sizeof(item.instance.emission));
        item.centre = glm::vec3(m * glm::vec4(part->centre, 1));
        item.radius = part->radius * maxScale(m);
        item.layer = o.layer();
        item.casts = r->castShadows;
        item.transparent = c.a < 0.999f;
        items.push_back(item);
      };
      if (r->mesh == MeshKind::Model) {
        if (r->modelFile().empty()) continue;  // the renderer already said why
        GpuModel* gm = model(w, r->modelFile());
        if (!gm->ok) continue;
        for (auto& part : gm->parts) {
          if (part->texture) part->texture->setBaseLevel(quality.globalTextureMipmapLimit);
          add(part.get(), part->baseColor);
        }
      } else {
        add(builtin[static_cast<std::size_t>(r->mesh)].get(), glm::vec4(1));
      }
    }
  }

  void pickSun(World& w) {
    sun = {};
    float best = -1;
    for (Light* l : w.findObjectsOfType<Light>()) {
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
    if (sun.present && sun.shadows != LightShadows::None && quality.shadows != ShadowQuality::Disable)
      shadowMode = (sun.shadows == LightShadows::Soft && quality.shadows == ShadowQuality::All) ? 2 : 1;
  }

  void addToBatch(GpuPart* part, const MeshInstance& inst, bool coarse = false) {
    coarse = coarse && part->shadowMesh;
    const auto key = reinterpret_cast<std::uint64_t>(part) | (coarse ? 1u : 0u);
    auto it = batchIndex.find(key);
    if (it == batchIndex.end()) {
      it = batchIndex.emplace(key, batches.size()).first;
      batches.push_back({part, coarse, {}});
    }
    batches[it->second].instances.push_back(inst);
  }

  void clearBatches() {
    for (Batch& b : batches) b.instances.clear();
  }

  void bindSurface(const GpuPart& part) {
    if (part.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    useLit(part.texture != nullptr);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, part.texture ? part.texture->id() : white.id());
  }

  void drawBatches(bool lit, bool shadowMeshes = false) {
    for (Batch& b : batches) {
      if (b.instances.empty()) continue;
      if (lit) bindSurface(*b.part);
      const bool low = (shadowMeshes || b.coarse) && b.part->shadowMesh;
      (low ? *b.part->shadowMesh : b.part->mesh).drawInstances(b.instances);
      ++stats.drawCalls;
      stats.triangles += (low ? b.part->shadowTriangles : b.part->triangles) * static_cast<long>(b.instances.size());
    }
  }

  // The shadow map covers a sphere around the part of the view nearest the
  // camera; it moves in whole texels so edges do not crawl as it follows.
  void shadowPass(const Camera* cam, float aspect) {
    stats.shadows = false;
    if (shadowMode == 0 || !cam) {
      shadowMode = 0;
      return;
    }
    if (!shadowMap.ensure(kShadowMapSize)) {
      shadowMode = 0;
      return;
    }
    const float nearZ = std::max(cam->nearClipPlane, 0.01f);
    const float farZ = std::min(cam->farClipPlane, kShadowDistance);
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
    radius = std::ceil(radius);
    const glm::vec3 L = -sun.towards;  // the way light travels
    const glm::vec3 up = std::abs(L.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const float back = radius + 100;  // casters up to 100 m towards the sun still count
    const glm::mat4 view = glm::lookAt(centre - L * back, centre, up);
    glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, back + radius);
    glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1);
    const float half = static_cast<float>(kShadowMapSize) * 0.5f;
    const glm::vec2 o(origin.x * half, origin.y * half);
    const glm::vec2 snap = (glm::round(o) - o) / half;
    proj[3][0] += snap.x;
    proj[3][1] += snap.y;
    lightViewProj = proj * view;

    clearBatches();
    int casters = 0;
    for (const DrawItem& it : items) {
      // Ground-sized meshes have nothing under them to shade and would fill
      // the whole map.
      if (!it.casts || it.transparent || it.radius > kGroundRadius) continue;
      const glm::vec3 p = glm::vec3(view * glm::vec4(it.centre, 1));
      if (std::abs(p.x) > radius + it.radius || std::abs(p.y) > radius + it.radius) continue;
      addToBatch(it.part, it.instance);
      ++casters;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.framebuffer());
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // one-sided planes still cast
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.f);
    depth.use();
    depth.set("uLightViewProj", lightViewProj);
    drawBatches(false, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats.shadowCasters = casters;
    stats.shadows = true;
  }

  View makeView(const Camera& cam, int width, int height, bool screen) {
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

  void drawSky(const View& v) {
    sky.use();
    sky.set("uInvViewProj", glm::inverse(v.viewProj));
    sky.set("uCameraPos", v.position);
    sky.set("uTop", glm::vec3(env.skyTopColor.r, env.skyTopColor.g, env.skyTopColor.b));
    sky.set("uHorizon", glm::vec3(env.skyHorizonColor.r, env.skyHorizonColor.g, env.skyHorizonColor.b));
    sky.set("uBottom", glm::vec3(env.skyBottomColor.r, env.skyBottomColor.g, env.skyBottomColor.b));
    // Drawn after the opaque scene at the far plane: only uncovered pixels
    // pay for it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    ++stats.drawCalls;
  }

  GrassField* grassFor(const Terrain& t, float rate) {
    auto& slot = grassFields[&t];
    const glm::vec3 origin = t.transform().position();
    const glm::vec3 size = glm::max(t.size, glm::vec3(0));
    if (slot && slot->origin == origin && slot->size == size && slot->rate == rate) return slot.get();
    slot = std::make_unique<GrassField>();
    GrassField& f = *slot;
    f.origin = origin;
    f.size = size;
    f.rate = rate;
    const double area = static_cast<double>(size.x) * static_cast<double>(size.z);
    float perSquareMetre = rate;
    if (area * perSquareMetre > static_cast<double>(kMaxGrassBlades))
      perSquareMetre = static_cast<float>(static_cast<double>(kMaxGrassBlades) / area);
    std::vector<float> verts;
    const int cx = std::max(1, static_cast<int>(std::ceil(size.x / kGrassChunk)));
    const int cz = std::max(1, static_cast<int>(std::ceil(size.z / kGrassChunk)));
    std::vector<glm::vec4> blades;
    for (int zc = 0; zc < cz; ++zc) {
      for (int xc = 0; xc < cx; ++xc) {
        const float x0 = static_cast<float>(xc) * kGrassChunk, z0 = static_cast<float>(zc) * kGrassChunk;
        const float w = std::min(kGrassChunk, size.x - x0), d = std::min(kGrassChunk, size.z - z0);
        if (w <= 0 || d <= 0) continue;
        const float expected = perSquareMetre * w * d;
        const std::uint32_t seed = static_cast<std::uint32_t>(xc * 73856093) ^ static_cast<std::uint32_t>(zc * 19349663);
        int n = static_cast<int>(expected);
        if (hash01(seed) < expected - static_cast<float>(n)) ++n;
        blades.clear();
        for (int i = 0; i < n; ++i) {
          const std::uint32_t s = hash(seed + static_cast<std::uint32_t>(i) * 2654435761U);
          blades.push_back({x0 + hash01(s) * w, hash01(s ^ 0x9e3779b9U), z0 + hash01(s ^ 0x85ebca6bU) * d, hash01(s ^ 0xc2b2ae35U)});
        }
        GrassChunk chunk;
        chunk.first = static_cast<GLint>(verts.size() / 6);
        chunk.blades = n;
        chunk.centre = origin + glm::vec3(x0 + w * 0.5f, 0.3f, z0 + d * 0.5f);
        chunk.radius = 0.75f * std::max(w, d) + 0.6f;
        for (const glm::vec4& b : blades) {
          const float height = 0.25f + 0.3f * b.y;
          for (int corner = 0; corner < 3; ++corner)
            verts.insert(verts.end(), {origin.x + b.x, origin.y, origin.z + b.z, b.w, height, static_cast<float>(corner)});
        }
        if (n > 0) f.chunks.push_back(chunk);
      }
    }
    glGenVertexArrays(1, &f.vao);
    glGenBuffers(1, &f.vbo);
    glBindVertexArray(f.vao);
    glBindBuffer(GL_ARRAY_BUFFER, f.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    return slot.get();
  }

  void drawTerrains(World& w, const View& v) {
    std::vector<Terrain*> terrains = w.findObjectsOfType<Terrain>();
    if (terrains.empty()) return;
    clearBatches();
    for (Terrain* t : terrains) {
      if (!v.mask.contains(t->gameObject().layer())) continue;
      const glm::vec3 pos = t->transform().position();
      const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1), pos), glm::vec3(std::max(0.f, t->size.x), 1, std::max(0.f, t->size.z)));
      MeshInstance inst{};
      std::memcpy(inst.model, glm::value_ptr(m), sizeof(inst.model));
      const glm::vec4 c = palette::kGround.vec();
      std::memcpy(inst.color, glm::value_ptr(c), sizeof(inst.color));
      inst.params[0] = 1;
      addToBatch(&terrainQuad, inst);
    }
    glEnable(GL_CULL_FACE);
    useLit(false, true);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white.id());
    drawBatches(false);

    // Grass: density and reach follow the terrain and the quality scale;
    // far chunks draw a thinner share of their (shuffled) blades.
    GlProgram& grass = *grassPrograms[static_cast<std::size_t>(shadowMode)];
    setCommon(grass, v);
    glDisable(GL_CULL_FACE);
    for (Terrain* t : terrains) {
      if (!v.mask.contains(t->gameObject().layer())) continue;
      const float density = std::max(0.f, t->detailObjectDensity) * std::max(0.f, quality.terrainDetailDensityScale);
      const float reach = std::min(std::max(0.f, t->detailObjectDistance), kMaxGrassDistance);
      const float rate = std::min(4.f * density, 8.f);  // blades per square metre
      if (rate <= 0 || reach <= 0) continue;
      GrassField* f = grassFor(*t, rate);
      f->seen = true;
      grass.set("uTime", static_cast<float>(w.time().time));
      grass.set("uWave", glm::vec3(t->wavingGrassStrength, t->wavingGrassSpeed, t->wavingGrassAmount));
      const glm::vec3 tint(t->wavingGrassTint.r, t->wavingGrassTint.g, t->wavingGrassTint.b);
      grass.set("uGrassColor", glm::vec3(palette::kGrass.r, palette::kGrass.g, palette::kGrass.b) * glm::mix(glm::vec3(1), tint * 1.4f, 0.35f));
      glBindVertexArray(f->vao);
      for (const GrassChunk& c : f->chunks) {
        const float dist = glm::length(c.centre - v.position) - c.radius;
        if (dist > reach || !sphereVisible(v.planes, c.centre, c.radius)) continue;
        const float share = dist < reach * 0.35f ? 1.f : glm::mix(1.f, 0.15f, (dist - reach * 0.35f) / (reach * 0.65f));
        const GLsizei n = static_cast<GLsizei>(static_cast<float>(c.blades) * share);
        if (n <= 0) continue;
        glDrawArrays(GL_TRIANGLES, c.first, n * 3);
        ++stats.drawCalls;
        if (v.screen) stats.grassBlades += n;
        stats.triangles += n;
      }
      glBindVertexArray(0);
    }
  }

  void drawParticles(World& w, const View& v) {
    particleData.clear();
    int count = 0;
    for (ParticleSystem* ps : w.findObjectsOfType<ParticleSystem>()) {
      if (!v.mask.contains(ps->gameObject().layer()) || ps->particles().empty()) continue;
      const bool local = ps->simulationSpace == ParticleSpace::Local;
      const glm::mat4 m = local ? ps->transform().localToWorld() : glm::mat4(1);
      for (const Particle& p : ps->particles()) {
        if (count >= kMaxParticles) break;
        const glm::vec3 pos = local ? glm::vec3(m * glm::vec4(p.position, 1)) : p.position;
        particleData.insert(particleData.end(), {pos.x, pos.y, pos.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a});
        ++count;
      }
    }
    if (count == 0) return;
    setCommon(particles, v);
    particles.set("uRight", v.right);
    particles.set("uUp", v.up);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData.size() * sizeof(float)), particleData.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
    glBindVertexArray(0);
    ++stats.drawCalls;
    if (v.screen) stats.particles += count;
  }

  void drawLines(World& w, const View& v) {
    lineData.clear();
    for (LineRenderer* l : w.findObjectsOfType<LineRenderer>()) {
      if (!v.mask.contains(l->gameObject().layer()) || l->positionCount() < 2) continue;
      const std::vector<glm::vec3> pts = l->worldPositions();
      const std::size_t segments = pts.size() - 1 + (l->loop && pts.size() > 2 ? 1 : 0);
      const float half = std::max(0.f, l->width) * 0.5f;
      const Color& c = l->color;
      for (std::size_t i = 0; i < segments; ++i) {
        const glm::vec3 a = pts[i], b = pts[(i + 1) % pts.size()];
        const glm::vec3 dir = b - a;
        if (glm::length(dir) < 1e-6f) continue;
        // The strip turns about its own axis to face the camera.
        glm::vec3 side = glm::cross(dir, v.position - (a + b) * 0.5f);
        if (glm::length(side) < 1e-6f) side = glm::cross(dir, v.up);
        if (glm::length(side) < 1e-6f) continue;
        side = glm::normalize(side) * half;
        const glm::vec3 q[4] = {a - side, a + side, b + side, b - side};
        for (int idx : {0, 1, 2, 0, 2, 3}) lineData.insert(lineData.end(), {q[idx].x, q[idx].y, q[idx].z, c.r, c.g, c.b, c.a});
      }
    }
    if (lineData.empty()) return;
    setCommon(lines, v);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineData.size() * sizeof(float)), lineData.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineData.size() / 7));
    glBindVertexArray(0);
    ++stats.drawCalls;
  }

  void drawView(World& w, const Camera& cam, const View& v, GLuint fbo, int width, int height, bool useReflection) {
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
    glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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
    // claimed its pixels, which the ground then never shades.
    std::sort(visible.begin(), visible.end(), [](const DrawItem* a, const DrawItem* b) {
      const bool ga = a->radius > kGroundRadius, gb = b->radius > kGroundRadius;
      return ga != gb ? gb : a->distance < b->distance;
    });
    clearBatches();
    // Small on screen, round shapes use their coarse version: the vertex
    // stage runs on one thread and tiny triangles cost as much to set up as
    // big ones.
    const float coarseRatio = kCoarseBelowPixels * 2 / (static_cast<float>(height) * v.proj[1][1]);
    for (DrawItem* it : visible) addToBatch(it->part, it->instance, it->radius < it->distance * coarseRatio);
    drawBatches(true);
    if (v.screen) stats.objects += static_cast<int>(visible.size() + transparent.size());

    drawTerrains(w, v);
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
        it->part->mesh.drawInstances(one);
        ++stats.drawCalls;
        stats.triangles += it->part->triangles;
      }
    }
    drawParticles(w, v);
    drawLines(w, v);
    glDisable(GL_CULL_FACE);
    ui.drawWorldPanels(w, v.viewProj, v.mask.bits, v.position);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
};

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

  glGenVertexArrays(1, &m.particleVao);
  glGenBuffers(1, &m.particleVbo);
  glBindVertexArray(m.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.particleVbo);
  for (GLuint i = 0; i < 2; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(i * 4 * sizeof(float)));
    glVertexAttribDivisor(i, 1);
  }
  glGenVertexArrays(1, &m.lineVao);
  glGenBuffers(1, &m.lineVbo);
  glBindVertexArray(m.lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.lineVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);

  if (!m.ui.init(error, warning)) return false;
  m.ui.setSpriteLookup([this](World& w, const std::string& name) { return impl_->sprite(w, name); });
  return true;
}

void SceneRenderer::render(World& world, unsigned framebuffer, int width, int height) {
  Impl& m = *impl_;
  m.stats = {};
  width = std::max(1, width);
  height = std::max(1, height);
  const QualitySettings* q = world.findService<QualitySettings>();
  m.quality = q ? q->applied() : DisplayState{};
  const RenderSettings* rs = world.findService<RenderSettings>();
  m.env = rs ? rs->environment() : Environment{};
  m.ui.beginFrame();
  m.collectItems(world);
  m.pickSun(world);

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
  m.shadowPass(shadowCam, shadowAspect);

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
    m.drawView(world, *c, v, target.fb.framebuffer(), tex->width, tex->height, false);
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
    m.drawView(world, *screenCam, v, framebuffer, width, height, true);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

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
