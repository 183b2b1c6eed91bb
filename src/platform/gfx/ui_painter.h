#pragma once
#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>

namespace savia {

class World;
class Log;

// A texture an image can show: a sprite file or a camera's render texture.
struct UiTexture {
  unsigned id = 0;         // 0: none (plain colour)
  bool bottomUp = false;   // render textures keep GL's bottom-first rows
};
using SpriteLookup = std::function<UiTexture(World&, const std::string& sprite)>;

// Draws the UI state with Dear ImGui draw lists: screen canvases (images with
// their fills, texts, buttons in their four looks, groups, sticks) and the
// immediate-mode labels on top; and UI trees that belong to no canvas as
// flat panels in the world (health bars), laid out in layout units and
// placed by their root object's transform (scale 0.01 gives 100 units per
// metre). Reads the UI state only: hit testing and layout are the UI's.
class UiPainter {
 public:
  UiPainter();
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // Needs a current GL context. The font is DejaVu Sans when installed, else
  // Dear ImGui's built-in one (`fontWarning` says so).
  bool init(std::string& error, std::string& fontWarning);
  void setSpriteLookup(SpriteLookup lookup) { sprites_ = std::move(lookup); }

  // Once per rendered frame, before any draw call below.
  void beginFrame();
  // Panels outside canvases, depth-tested against the scene just drawn,
  // farthest first so see-through ones blend over what is behind them.
  void drawWorldPanels(World& world, const glm::mat4& viewProjection, unsigned cullingMask, const glm::vec3& cameraPosition);
  // Canvases and labels over a target of `targetWidth` × `targetHeight`
  // pixels; the UI is laid out for the input's screen size and stretched.
  void drawScreen(World& world, int targetWidth, int targetHeight);
  void endFrame();

  bool usingFallbackFont() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  SpriteLookup sprites_;
};

}  // namespace savia
