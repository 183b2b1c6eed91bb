#pragma once
#include <glm/glm.hpp>

#include "platform/data/codecs.h"

namespace savia {

class GameObject;

// A screen rectangle in pixels, origin at the bottom left.
struct ScreenRect {
  glm::vec2 min{0}, max{0};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  // Edges included: a point on the border belongs to the rectangle.
  bool contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The root of a screen-overlay UI tree. Its rectangle is the whole screen;
// with a reference resolution, layout units are scaled so the reference fits.
class UiCanvas : public Component {
  SAVIA_COMPONENT(UiCanvas)
 public:
  SAVIA_FIELD(int, sortingOrder) = 0;                 // higher draws later, on top
  SAVIA_FIELD(glm::vec2, referenceResolution){0, 0};  // [0, 0]: one layout unit per pixel
  SAVIA_FIELD(float, matchWidthOrHeight) = 0;         // 0 follows the width, 1 the height

  // Pixels per layout unit for the current screen.
  float scaleFactor() const;
  void awake() override;
};

// Placement of a UI element inside its parent's rectangle. The element's
// scale is its transform's local scale (x, y), applied around the pivot and
// inherited by its children, so a scene's "scale" and icon pops act on it.
class UiRect : public Component {
  SAVIA_COMPONENT(UiRect)
 public:
  SAVIA_FIELD(glm::vec2, anchorMin){0.5f, 0.5f};
  SAVIA_FIELD(glm::vec2, anchorMax){0.5f, 0.5f};
  SAVIA_FIELD(glm::vec2, pivot){0.5f, 0.5f};
  SAVIA_FIELD(glm::vec2, anchoredPosition){0, 0};  // pivot offset from the anchors' reference point
  SAVIA_FIELD(glm::vec2, sizeDelta){100, 100};     // the size when the anchors meet; added to their span otherwise

  ScreenRect screenRect() const;
  glm::vec2 screenPivot() const;
  // The rectangle's size in layout units, before any scale.
  glm::vec2 rectSize() const;
  UiCanvas* canvas() const;
  void awake() override;
};

// Where a UI element lies in the frame it is laid out in (the screen for
// canvases, the panel root for world panels): its rectangle and pivot are in
// its own layout units, which map to the outer frame's as
// outer = origin + scale * own.
struct UiFrame {
  glm::vec2 origin{0};
  glm::vec2 scale{1};
  glm::vec2 rmin{0}, rmax{0};
  glm::vec2 pivot{0};
  // The rectangle in the outer frame's units (a negative scale flips it).
  ScreenRect outerRect() const;
  glm::vec2 outerPivot() const { return origin + scale * pivot; }
};

// The one layout rule of UI elements, used for drawing and hit testing
// alike: `element` placed by its UiRect (or, without one, stretched over its
// parent) inside its parent's frame, scaled around its pivot by its
// transform's local scale.
UiFrame layoutInParent(const GameObject& element, const UiFrame& parent);

// Layout of any object of a UI tree: an object without UiRect takes its
// parent's rectangle; the nearest enabled canvas above (or on) it is the
// screen. Without a canvas the screen is still the outer rectangle.
ScreenRect uiScreenRect(const GameObject& object);
glm::vec2 uiScreenPivot(const GameObject& object);
// Pixels per layout unit along each axis at the object (canvas scale times
// every transform scale on the way).
glm::vec2 uiScreenScale(const GameObject& object);
// The nearest enabled canvas on the object or its ancestors.
UiCanvas* uiCanvasOf(const GameObject& object);

}  // namespace savia
