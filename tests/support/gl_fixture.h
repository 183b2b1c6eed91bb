#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/gfx/scene_renderer.h"
#include "platform/render/render.h"
#include "platform/window/window.h"
#include "support/world_fixture.h"

namespace savia::test {

// A read-back frame. Coordinates are pixels from the top left.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  glm::vec3 at(int x, int y) const;
  // The pixel under a point given in engine screen coordinates (bottom left).
  glm::vec3 atScreen(const glm::vec2& p) const { return at(static_cast<int>(p.x), height - 1 - static_cast<int>(p.y)); }
  // Pixels whose colour is within `tolerance` (per channel) of `c`.
  int count(const glm::vec3& c, float tolerance) const;
};

// One hidden GL 3.3 context (SDL's off-screen driver when there is no
// display) and one renderer for the whole test program; each test draws
// its own fresh world. Skips when no context can be made.
class GlTest : public WorldTest {
 public:
  static constexpr int kWidth = 160, kHeight = 120;

  void SetUp() override;
  static Window& window();
  static SceneRenderer& renderer();

  // Draws the world as it is now (no frame is run).
  Picture render(int width = kWidth, int height = kHeight);

  GameObject& camera(const glm::vec3& position, const glm::vec3& euler = {0, 0, 0});
  GameObject& sun(const glm::vec3& euler, LightShadows shadows = LightShadows::None);
  GameObject& shape(const std::string& name, MeshKind mesh, const glm::vec3& position, const Color& color,
                    const glm::vec3& scale = glm::vec3(1));
  // A canvas (no scaling) and a UI element on it.
  GameObject& canvas();
  GameObject& element(GameObject& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                      glm::vec2 sizeDelta = {0, 0}, glm::vec2 anchoredPosition = {0, 0});
};

}  // namespace savia::test
