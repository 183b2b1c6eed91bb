/*
 * Checks how UI rectangles are laid out by comparing the screen rectangles of small object trees
 * with numbers worked out by hand. The fixture sets a 1280x720 screen and a root canvas, a helper
 * hangs rectangles under it, and the tests read back their corners, measured in pixels from the
 * bottom left. Parents are built before children, because a child's anchors are fractions of its
 * parent's rectangle. Scale, plain objects in between, canvas scaling and nested canvases then
 * vary that basic rule.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ui.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// The defaults give a 100x100 box centred on its parent, so an empty initialiser is a valid
// layout. The initialisers below depend on this field order.
struct RectLayout {
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0}, size{100};
};

class UiRectTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    // The expected pixels rest on this size unless a test sets its own.
    world().service<Input>().setScreenSize(1280, 720);
    canvas = &world().createObject("Lienzo");
    canvas->addComponent<UiCanvas>();
  }
  GameObject& element(const std::string& name, GameObject& parent, const RectLayout& s) {
    GameObject& o = world().createObject(name, &parent.transform());
    auto& r = o.addComponent<UiRect>();
    r.anchorMin = s.anchorMin;
    r.anchorMax = s.anchorMax;
    r.pivot = s.pivot;
    r.anchoredPosition = s.position;
    r.sizeDelta = s.size;
    return o;
  }
  GameObject* canvas = nullptr;
};

// Corners may differ by a thousandth of a pixel, which absorbs float rounding; the last argument
// names the failing case.
void expectRect(const ScreenRect& r, glm::vec2 min, glm::vec2 max, const std::string& what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3) << what;
  EXPECT_NEAR(r.max.x, max.x, 1e-3) << what;
  EXPECT_NEAR(r.max.y, max.y, 1e-3) << what;
}

TEST_F(UiRectTest, AnchorsPivotPositionAndSizePlaceTheRectangleOnTheScreen) {
  struct Case {
    const char* name;
    RectLayout layout;
    glm::vec2 min, max;
  };
  // Size is the anchor span plus sizeDelta, and the pivot lands at its own fraction of that span
  // plus the position. For the top bar: width 1280 - 100 = 1180 around x 640 gives 50 to 1230; the
  // top edge is 720 - 5 = 715, so 60 pixels of height reach down to 655.
  const Case cases[] = {
      {"centred", {}, {590, 310}, {690, 410}},
      {"bottom left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}}, {10, 20}, {210, 70}},
      {"top right corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}}, {1170, 670}, {1270, 710}},
      {"pivot off the anchor", {{0, 0}, {0, 0}, {1, 1}, {300, 300}, {100, 50}}, {200, 250}, {300, 300}},
      {"stretched with a margin", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, {10, 10}, {1270, 710}},
      {"top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {-100, 60}}, {50, 655}, {1230, 715}},
      {"left half", {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}}, {0, 0}, {640, 720}},
  };
  for (const Case& c : cases) {
    GameObject& o = element(c.name, *canvas, c.layout);
    expectRect(o.getComponent<UiRect>()->screenRect(), c.min, c.max, c.name);
  }
}

TEST_F(UiRectTest, ChildrenArePlacedInsideTheirParent) {
  GameObject& panel = element("Panel", *canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}});
  // The anchor is the middle of the panel's right edge, (500, 200). Ten to the left puts the pivot
  // at (490, 200), and the box extends 50 pixels left of it, to x 440.
  GameObject& child = element("Hijo", panel, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {50, 20}});
  GameObject& stretched = element("Relleno", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}});
  expectRect(panel.getComponent<UiRect>()->screenRect(), {100, 100}, {500, 300}, "panel");
  expectRect(child.getComponent<UiRect>()->screenRect(), {440, 190}, {490, 210}, "child at the right edge");
  expectRect(stretched.getComponent<UiRect>()->screenRect(), {120, 120}, {480, 280}, "child stretched with a margin");
  EXPECT_EQ(child.getComponent<UiRect>()->screenPivot(), glm::vec2(490, 200));
}

TEST_F(UiRectTest, ScaleActsAroundThePivotAndCarriesToChildren) {
  GameObject& icon = element("Icono", *canvas, {});
  // Once the icon is doubled the offset of 10 counts as 20, so the badge's centre is at x 660 and
  // its width of 40 runs from 640 to 680.
  GameObject& badge = element("Insignia", icon, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {20, 20}});
  icon.transform().setLocalScale({2, 2, 1});
  expectRect(icon.getComponent<UiRect>()->screenRect(), {540, 260}, {740, 460}, "icon doubled about its centre");
  expectRect(badge.getComponent<UiRect>()->screenRect(), {640, 340}, {680, 380}, "badge follows the icon's scale");

  GameObject& corner = element("Esquina", *canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100}});
  corner.transform().setLocalScale({1.1f, 0.5f, 1});
  expectRect(corner.getComponent<UiRect>()->screenRect(), {100, 100}, {210, 150}, "pivot at the corner stays put");
}

TEST_F(UiRectTest, ObjectWithoutRectTakesItsParentsRectangle) {
  GameObject& panel = element("Panel", *canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}});
  // It has no UiRect, so the zero anchor of the element under it must resolve to the panel's
  // corner (100, 100), not the screen's.
  GameObject& group = world().createObject("Grupo", &panel.transform());
  GameObject& inner = element("Dentro", group, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}});
  expectRect(uiScreenRect(group), {100, 100}, {500, 300}, "plain object");
  expectRect(inner.getComponent<UiRect>()->screenRect(), {100, 100}, {110, 110}, "under a plain object");
}

TEST_F(UiRectTest, CanvasScalesLayoutToItsReferenceResolution) {
  auto* c = canvas->getComponent<UiCanvas>();
  // Both ratios are 2 here, 1280 / 640 and 720 / 360, so the width or height match makes no
  // difference yet.
  c->referenceResolution = {640, 360};
  EXPECT_FLOAT_EQ(c->scaleFactor(), 2);
  GameObject& o = element("Boton", *canvas, {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}});
  expectRect(o.getComponent<UiRect>()->screenRect(), {20, 20}, {220, 120}, "doubled layout");

  // Twice as wide, as tall: width-matching doubles, height-matching keeps,
  // the even blend lands on the geometric mean.
  world().service<Input>().setScreenSize(1280, 360);
  c->matchWidthOrHeight = 0;
  EXPECT_FLOAT_EQ(c->scaleFactor(), 2);
  c->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(c->scaleFactor(), 1);
  c->matchWidthOrHeight = 0.5f;
  EXPECT_NEAR(c->scaleFactor(), std::sqrt(2.f), 1e-5);
}

TEST_F(UiRectTest, NestedCanvasLaysOutLikeAnElement) {
  GameObject& panel = element("Panel", *canvas, {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}});
  GameObject& sub = element("SubLienzo", panel, {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}});
  sub.addComponent<UiCanvas>();
  expectRect(sub.getComponent<UiRect>()->screenRect(), {110, 110}, {160, 160}, "nested canvas");
  // The answer is the root canvas, although this object carries one itself.
  EXPECT_EQ(sub.getComponent<UiRect>()->canvas(), canvas->getComponent<UiCanvas>());
}

}  // namespace
}  // namespace savia::test
