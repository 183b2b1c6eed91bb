/*
 * Computes where UI objects land on the screen. A query finds the topmost enabled canvas, then
 * frameOf() recurses up the parents to it and lays out each level inside the one above on the way
 * back. A frame keeps its rectangle in unscaled units, with a separate origin and scale that map
 * it to pixels. Nothing is cached here, so each query walks the hierarchy again and sees the
 * current anchors, scales and screen size.
 */
#include "platform/ui/ui_rect.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_service.h"

namespace savia {

SAVIA_REGISTER(UiCanvas)
SAVIA_REGISTER(UiRect)

float UiCanvas::scaleFactor() const {
  const Input& input = world().service<Input>();
  const float w = static_cast<float>(input.screenWidth()), h = static_cast<float>(input.screenHeight());
  // A size of zero or less has no usable logarithm, so the scale falls back to 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  // Blended in log space, so a screen twice as wide and half as tall as the
  // reference keeps scale 1 at an even match.
  const float logW = std::log2(w / referenceResolution.x), logH = std::log2(h / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  // With a 1920x1080 reference and a 3840x1080 screen the logs are 1 and 0: match 0 gives scale 2,
  // match 1 gives 1, and 0.5 gives about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

void UiCanvas::awake() { world().service<UiService>(); }
void UiRect::awake() { world().service<UiService>(); }

namespace {

bool isCanvas(const GameObject& o) {
  auto* c = o.getComponent<UiCanvas>();
  return c && c->enabled() && !c->isDestroyed();
}

// The root canvas: an enabled canvas with no enabled canvas above it.
// Nested canvases lay out like any other element of their parent.
UiCanvas* rootCanvas(const GameObject& o) {
  UiCanvas* found = nullptr;
  // The climb does not stop at the first hit; each higher canvas overwrites the last, which leaves
  // the topmost.
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (isCanvas(t->gameObject())) found = t->gameObject().getComponent<UiCanvas>();
  return found;
}

UiFrame screenFrame(World& w) {
  UiFrame f;
  const Input& input = w.service<Input>();
  f.rmax = {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
  f.pivot = f.rmax * 0.5f;
  return f;
}

UiFrame frameOf(const GameObject& o, const UiCanvas* root) {
  // The root canvas fills the screen whatever its own rectangle, local scale or parents say. A
  // 3840x2160 screen at scale 2 becomes a 1920x1080 rectangle.
  if (root && &root->gameObject() == &o) {
    UiFrame f = screenFrame(o.world());
    const float sf = root->scaleFactor();
    f.scale = glm::vec2(sf);
    f.rmax /= sf;
    f.pivot = f.rmax * 0.5f;
    return f;
  }
  const Transform* parent = o.transform().parent();
  // Without a root canvas the recursion runs to the top of the hierarchy, whose first object is
  // laid out against the screen in pixels.
  return layoutInParent(o, parent ? frameOf(parent->gameObject(), root) : screenFrame(o.world()));
}

}  // namespace

ScreenRect UiFrame::outerRect() const {
  const glm::vec2 a = origin + scale * rmin, b = origin + scale * rmax;
  // A negative scale swaps the corners, so they are sorted again.
  return {glm::min(a, b), glm::max(a, b)};
}

UiFrame layoutInParent(const GameObject& o, const UiFrame& pf) {
  // An object without its own rectangle stretches over its parent's.
  glm::vec2 anchorMin(0), anchorMax(1), pivot(0.5f), anchored(0), sizeDelta(0);
  if (const UiRect* r = o.getComponent<UiRect>()) {
    anchorMin = r->anchorMin;
    anchorMax = r->anchorMax;
    pivot = r->pivot;
    anchored = r->anchoredPosition;
    sizeDelta = r->sizeDelta;
  }
  const glm::vec2 psize = pf.rmax - pf.rmin;
  const glm::vec2 amin = pf.rmin + anchorMin * psize;
  const glm::vec2 amax = pf.rmin + anchorMax * psize;
  // sizeDelta adds to the span between the anchors. In a parent 100 wide, anchors 0 and 1 with a
  // delta of -20 give 80; with a centred pivot the edges fall at 10 and 90. When the anchors
  // coincide, sizeDelta is the whole size.
  const glm::vec2 size = (amax - amin) + sizeDelta;
  const glm::vec2 pivotPos = amin + (amax - amin) * pivot + anchored;
  const glm::vec2 s(o.transform().localScale().x, o.transform().localScale().y);
  UiFrame f;
  f.rmin = pivotPos - size * pivot;
  f.rmax = f.rmin + size;
  f.pivot = pivotPos;
  // Scaling happens around the pivot, in the parent's frame.
  f.origin = pf.origin + pf.scale * pivotPos * (glm::vec2(1) - s);
  // Continuing that case with a local scale of 0.5 under an unscaled parent at origin 0, the
  // origin becomes 25: the edges map to 30 and 70 and the pivot stays at 50.
  f.scale = pf.scale * s;
  return f;
}

UiCanvas* uiCanvasOf(const GameObject& object) { return rootCanvas(object); }

ScreenRect uiScreenRect(const GameObject& object) { return frameOf(object, rootCanvas(object)).outerRect(); }

glm::vec2 uiScreenPivot(const GameObject& object) { return frameOf(object, rootCanvas(object)).outerPivot(); }

glm::vec2 uiScreenScale(const GameObject& object) { return frameOf(object, rootCanvas(object)).scale; }

ScreenRect UiRect::screenRect() const { return uiScreenRect(gameObject()); }
glm::vec2 UiRect::screenPivot() const { return uiScreenPivot(gameObject()); }
UiCanvas* UiRect::canvas() const { return uiCanvasOf(gameObject()); }
glm::vec2 UiRect::rectSize() const {
  // Taken from the unscaled rectangle, so changing the object's local scale alters screenRect()
  // but not this size.
  const UiFrame f = frameOf(gameObject(), rootCanvas(gameObject()));
  return f.rmax - f.rmin;
}

}  // namespace savia
