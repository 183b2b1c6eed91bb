#pragma once
#include <memory>
#include <string>

namespace savia {

class World;

// What the last frame cost; for the bench and for tests.
struct RenderStats {
  int cameras = 0;        // views drawn (render textures included)
  int objects = 0;        // mesh renderers drawn in the screen view
  int shadowCasters = 0;  // drawn into the shadow map
  int drawCalls = 0;
  long triangles = 0;      // in every pass, the shadow map's included
  long shadowTriangles = 0; // in the shadow map
  int particles = 0;
  int grassBlades = 0;
  bool shadows = false;   // a shadow map was drawn and used
};

// Draws a World with OpenGL 3.3: what its cameras see (render-texture and
// reflection cameras first, then the screen camera with the highest depth),
// lit by the brightest directional light plus ambient, with its shadow map,
// fog and sky gradient, particles, lines, terrain and grass, world-space UI
// panels, the pictures of playing videos over all that, and the screen UI on
// top.
//
// Game code never sees this class: the windowed runner, screenshots, tests
// and the bench own one. Every call needs the GL context current; one
// renderer can draw several worlds in turn.
class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Builds shaders and built-in meshes. False with `error` when the context
  // cannot run them. `warning` is set when the UI font had to fall back.
  bool init(std::string& error, std::string& warning);

  // One frame into `framebuffer` (0: the window) of that size in pixels.
  void render(World& world, unsigned framebuffer, int width, int height);

  const RenderStats& stats() const;

  static constexpr int kShadowMapSize = 1024;
  static constexpr float kShadowDistance = 45;  // metres in front of the camera

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace savia
