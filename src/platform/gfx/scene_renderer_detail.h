#pragma once
// The scene renderer's inner state, shared by its parts (scene_renderer.cpp,
// scene_renderer_assets.cpp, scene_renderer_surfaces.cpp,
// scene_renderer_environment.cpp); nothing outside this folder includes it.
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/gl_program.h"
#include "platform/gfx/gl_resources.h"
#include "platform/gfx/mesh_data.h"
#include "platform/gfx/model_data.h"
#include "platform/gfx/scene_renderer.h"
#include "platform/gfx/shaders.h"
#include "platform/gfx/ui_painter.h"
#include "platform/render/render.h"
#include "platform/video/video_painter.h"

namespace savia {
namespace scene_render {

constexpr float kGroundRadius = 20;     // bounding radius from which a mesh counts as ground

struct Plane {
  glm::vec3 n;
  float d;
};

// The six planes of a view-projection matrix, normals pointing inwards.
inline std::array<Plane, 6> frustumPlanes(const glm::mat4& vp) {
  std::array<Plane, 6> planes;
  const glm::mat4 m = glm::transpose(vp);
  const glm::vec4 rows[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (int i = 0; i < 6; ++i) {
    const float len = glm::length(glm::vec3(rows[i]));
    planes[static_cast<std::size_t>(i)] = {glm::vec3(rows[i]) / len, rows[i].w / len};
  }
  return planes;
}

inline bool sphereVisible(const std::array<Plane, 6>& planes, const glm::vec3& c, float r) {
  for (const Plane& p : planes)
    if (glm::dot(p.n, c) + p.d < -r) return false;
  return true;
}

// Whether a shadow caster's shadow can fall inside a view: the caster's
// sphere swept `length` metres the way light travels (`light`, unit) is not
// wholly outside any one of the view's planes. Conservative: it may keep a
// caster whose shadow misses, never drops one whose shadow lands.
inline bool shadowMayReach(const std::array<Plane, 6>& planes, const glm::vec3& c, float r, const glm::vec3& light,
                           float length) {
  const glm::vec3 end = c + light * length;
  for (const Plane& p : planes)
    if (glm::dot(p.n, c) + p.d < -r && glm::dot(p.n, end) + p.d < -r) return false;
  return true;
}

struct GpuPart {
  GlMesh mesh;
  std::unique_ptr<GlMesh> shadowMesh;  // fewer triangles for the shadow map, when worth it
  long shadowTriangles = 0;
  std::unique_ptr<GlTexture> texture;
  glm::vec4 baseColor{1};
  bool doubleSided = false;
  glm::vec3 centre{0};
  float radius = 1;
  glm::vec3 halfSize{0.5f};  // of the local bounding box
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
  float bottom = 0;     // lowest world height of its bounding box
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

// The components a frame draws from, found in one walk over the world's
// components (each search of its own would walk all of them again).
struct FrameContents {
  std::vector<Renderer*> renderers;
  std::vector<Light*> lights;
  std::vector<Terrain*> terrains;
  std::vector<ParticleSystem*> particleSystems;
  std::vector<LineRenderer*> lines;
  // Active and enabled ones, in the order the world keeps them.
  void gather(const World& w);
};

struct View {
  glm::mat4 view{1}, proj{1}, viewProj{1};
  glm::vec3 position{0};
  glm::vec3 right{1, 0, 0}, up{0, 1, 0};
  std::array<Plane, 6> planes{};
  LayerMask mask = LayerMask::everything();
  bool screen = false;
};

}  // namespace scene_render

struct SceneRenderer::Impl {
  // Lit programs by variant: textured × shadows (none, hard, soft) × reflection.
  std::array<std::unique_ptr<GlProgram>, 12> litPrograms;
  std::array<std::unique_ptr<GlProgram>, 3> grassPrograms;   // by shadows
  std::array<std::unique_ptr<GlProgram>, 3> groundPrograms;  // terrain ground, by shadows
  GlProgram depth, sky, particles, lines;
  std::array<std::unique_ptr<scene_render::GpuPart>, 5> builtin;
  scene_render::GpuPart terrainQuad;
  GlTexture white;
  GLuint emptyVao = 0;
  GLuint particleVao = 0, lineVao = 0;
  GlShadowMap shadowMap;
  GlStreamBuffer instanceStream;  // every instance, particle and line drawn this frame
  UiPainter ui;
  VideoPainter video;
  RenderStats stats;

  std::unordered_map<std::string, std::unique_ptr<scene_render::GpuModel>> models;
  std::unordered_map<std::string, std::unique_ptr<GlTexture>> sprites;  // null: failed
  std::map<const RenderTexture*, scene_render::RenderTarget> targets;
  std::map<const Terrain*, std::unique_ptr<scene_render::GrassField>> grassFields;

  // Per frame.
  scene_render::FrameContents contents;
  DisplayState quality;
  Environment env;
  scene_render::Sun sun;
  int shadowMode = 0;  // 0 none, 1 hard, 2 soft
  glm::mat4 lightViewProj{1};
  float shadowReach = kShadowDistance;  // metres from the camera the map covers
  bool reflectionReady = false;
  GLuint reflectionTexture = 0;
  glm::mat4 reflectionViewProj{1};
  std::vector<scene_render::DrawItem> items;
  std::vector<scene_render::Batch> batches;
  std::unordered_map<std::uint64_t, std::size_t> batchIndex;
  std::vector<float> particleData;
  std::vector<float> lineData;
  // The view being drawn and the programs already given its uniforms.
  const scene_render::View* view = nullptr;
  bool viewReflects = false;
  std::vector<const GlProgram*> prepared;

  ~Impl() {
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (particleVao) glDeleteVertexArrays(1, &particleVao);
    if (lineVao) glDeleteVertexArrays(1, &lineVao);
  }

  // Assets (scene_renderer_assets.cpp).
  static void uploadPart(scene_render::GpuPart& p, const MeshData& data);
  // The model of a file, loaded on first use; null parts when it failed.
  scene_render::GpuModel* model(World& w, const std::filesystem::path& file);
  // A UI sprite's texture by name, loaded on first use.
  UiTexture sprite(World& w, const std::string& name);

  // Surfaces (scene_renderer_surfaces.cpp).
  static std::size_t litIndex(bool textured, int shadows, bool reflection);
  // The lit program for a surface in the current view, its view uniforms set.
  GlProgram& useLit(bool textured, bool ground = false);
  void setCommon(GlProgram& p, const scene_render::View& v);
  void collectItems(World& w);  // the frame's mesh parts, with their materials
  void pickSun();               // the brightest directional light
  void addToBatch(scene_render::GpuPart* part, const MeshInstance& inst, bool coarse = false);
  void clearBatches();
  void bindSurface(const scene_render::GpuPart& part);
  void drawBatches(bool lit, bool shadowMeshes = false);
  // The shadow map covers a sphere around the part of the view nearest the
  // camera; it moves in whole texels so edges do not crawl as it follows.
  // Only casters whose shadow can reach what one of `viewers` (the cameras
  // that draw this frame, with their aspects) shows are drawn into it.
  void shadowPass(const Camera* cam, float aspect, const std::vector<std::pair<const Camera*, float>>& viewers);

  // Surroundings (scene_renderer_environment.cpp).
  void drawSky(const scene_render::View& v);
  scene_render::GrassField* grassFor(const Terrain& t, float rate);  // made on first use
  void drawTerrains(World& w, const scene_render::View& v);
  void drawParticles(const scene_render::View& v);
  void drawLines(const scene_render::View& v);

  // Views (scene_renderer.cpp).
  scene_render::View makeView(const Camera& cam, int width, int height, bool screen);
  void drawView(World& w, const scene_render::View& v, GLuint fbo, int width, int height,
                bool useReflection);
};

}  // namespace savia
