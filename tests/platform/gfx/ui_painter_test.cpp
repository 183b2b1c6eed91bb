// The UI as drawn: fills, texts, button looks, groups, order, scaling,
// sticks, labels and world-space panels, checked at known pixels (160×120,
// black background unless a camera is added).
#include "platform/gfx/ui_painter.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/gl_fixture.h"
#include "platform/ui/ui.h"

namespace savia::test {
namespace {

// The plain mean of the channels, not a perceived brightness: white gives 1, but pure red, green
// or blue gives only 1/3. Thresholds used on it must allow for that.
float grey(const glm::vec3& c) { return (c.r + c.g + c.b) / 3; }

// Shared helpers for the drawn UI. The tests build objects, run a frame, render a Picture and then
// either sample known pixels or summarise the bright ones with ink().
class UiPainterTest : public GlTest {
 public:
  // The pixel at a point of the screen in unit coordinates (y up).
  static glm::vec3 unit(const Picture& p, glm::vec2 uv) {
    // Picture rows run downwards while unit points run upwards, hence 1 - uv.y: on 160×120, (0.15,
    // 0.5) reads column 24, row 60. Keep points off the right and bottom edges, because uv.x = 1
    // would give column 160 and uv.y = 0 row 120, both one past the last.
    return p.at(static_cast<int>(uv.x * static_cast<float>(p.width)), static_cast<int>((1 - uv.y) * static_cast<float>(p.height)));
  }
  // Anchors at opposite corners stretch the image with its parent, so it needs no size. The
  // reference is returned so that a test can go on to set the fill or colour before the next
  // frame.
  UiImage& fullScreenImage(GameObject& parent, const Color& c = Color::white()) {
    UiImage& img = element(parent, "Imagen", {0, 0}, {1, 1}).addComponent<UiImage>();
    img.color = c;
    return img;
  }
  // Bright pixels of a picture: their count and centre.
  struct Ink {
    int count = 0;
    glm::vec2 centre{0};
    // The limits start inverted, so the first bright pixel replaces them all. A picture without
    // ink keeps them, and then a lone check such as minX >= 20 passes on nothing: check count as
    // well.
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
  };
  static Ink ink(const Picture& p, float threshold = 0.5f) {
    Ink k;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (grey(p.at(x, y)) > threshold) {
          ++k.count;
          k.centre += glm::vec2(x, y);
          k.minX = std::min(k.minX, x), k.maxX = std::max(k.maxX, x);
          k.minY = std::min(k.minY, y), k.maxY = std::max(k.maxY, y);
        }
    // Skipped when nothing is bright, which would divide by zero; the centre then stays at (0, 0).
    if (k.count) k.centre /= static_cast<float>(k.count);
    return k;
  }
};

struct FillCase {
  const char* name;
  UiImageType type;
  UiFillMethod method;
  // The meaning of the number depends on the method. In the cases below 0 is left for Horizontal,
  // bottom for Vertical, Radial180 and Radial360, and the bottom left corner for Radial90; 1 is
  // right or top, and for Radial360 top is 2.
  int origin;
  bool clockwise;
  float amount;
  // Sample points that must be white and points that must be black. They keep clear of the fill's
  // edge, where a pixel could be either. An empty list checks nothing on that side.
  std::vector<glm::vec2> inside, outside;  // unit screen points, y up
};
// Readable in test names and failure messages (not a byte dump).
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }


// WithParamInterface supplies GetParam() without bringing in a second testing::Test base, which
// TestWithParam would do beside the fixture's own.
class FillTest : public UiPainterTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, FillAmountShowsAsThePartlyFilledShape) {
  const FillCase& c = GetParam();
  GameObject& ui = canvas();
  UiImage& img = fullScreenImage(ui);
  img.imageType = c.type;
  img.fillMethod = c.method;
  img.fillOrigin = c.origin;
  img.fillClockwise = c.clockwise;
  // The amount is set for Simple images too; that case expects the whole image to be drawn all the
  // same.
  img.setFillAmount(c.amount);
  frames(1);
  const Picture p = render();
  for (glm::vec2 in : c.inside) EXPECT_GT(grey(unit(p, in)), 0.95f) << c.name << " at " << in.x << "," << in.y;
  for (glm::vec2 out : c.outside) EXPECT_LT(grey(unit(p, out)), 0.05f) << c.name << " at " << out.x << "," << out.y;
}

// The points follow from the geometry. HorizontalFromLeft at 0.3 fills columns 0 to 47 of 160, so
// 0.28 (column 44) is white and 0.45 (column 72) black. A quarter turn clockwise from the top
// covers just the upper right quadrant. Radial90 at 0.5 sweeps 45 degrees from the left edge,
// which leaves the area below the diagonal black. The names become part of the test names, so they
// must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Methods, FillTest,
    ::testing::Values(
        FillCase{"HorizontalFromLeft", UiImageType::Filled, UiFillMethod::Horizontal, 0, true, 0.3f, {{0.15f, 0.5f}, {0.28f, 0.1f}}, {{0.45f, 0.5f}, {0.9f, 0.5f}}},
        FillCase{"HorizontalFromRight", UiImageType::Filled, UiFillMethod::Horizontal, 1, true, 0.3f, {{0.85f, 0.5f}}, {{0.55f, 0.5f}, {0.1f, 0.5f}}},
        FillCase{"VerticalFromBottom", UiImageType::Filled, UiFillMethod::Vertical, 0, true, 0.25f, {{0.5f, 0.1f}}, {{0.5f, 0.4f}, {0.5f, 0.9f}}},
        FillCase{"VerticalFromTop", UiImageType::Filled, UiFillMethod::Vertical, 1, true, 0.25f, {{0.5f, 0.9f}}, {{0.5f, 0.6f}, {0.5f, 0.1f}}},
        FillCase{"Radial360FromTopClockwise", UiImageType::Filled, UiFillMethod::Radial360, 2, true, 0.25f, {{0.75f, 0.75f}, {0.55f, 0.95f}}, {{0.25f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}}},
        FillCase{"Radial360FromBottomCounterClockwise", UiImageType::Filled, UiFillMethod::Radial360, 0, false, 0.5f, {{0.8f, 0.5f}, {0.9f, 0.1f}}, {{0.2f, 0.5f}, {0.1f, 0.9f}}},
        FillCase{"Radial90FromBottomLeft", UiImageType::Filled, UiFillMethod::Radial90, 0, true, 0.5f, {{0.2f, 0.8f}}, {{0.8f, 0.2f}}},
        FillCase{"Radial180FromBottom", UiImageType::Filled, UiFillMethod::Radial180, 0, true, 0.5f, {{0.2f, 0.3f}}, {{0.8f, 0.3f}}},
        FillCase{"SimpleIgnoresTheAmount", UiImageType::Simple, UiFillMethod::Horizontal, 0, true, 0.3f, {{0.9f, 0.9f}, {0.1f, 0.1f}}, {}},
        FillCase{"EmptyDrawsNothing", UiImageType::Filled, UiFillMethod::Radial360, 0, true, 0.f, {}, {{0.5f, 0.5f}, {0.9f, 0.9f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiPainterTest, TextStaysInItsRectangleWhereItsAlignmentPutsIt) {
  GameObject& ui = canvas();
  // Rectangle x 20..140, y (from the top) 20..80.
  GameObject& box = element(ui, "Texto", {0, 1}, {0, 1}, {120, 60}, {80, -50});
  UiText& text = box.addComponent<UiText>();
  text.text = "Mía";
  text.fontSize = 20;
  const struct {
    UiTextAnchor alignment;
    bool left, top;
  } cases[] = {{UiTextAnchor::UpperLeft, true, true}, {UiTextAnchor::LowerRight, false, false}, {UiTextAnchor::UpperRight, false, true}};
  for (const auto& c : cases) {
    text.alignment = c.alignment;
    frames(1);
    const Ink k = ink(render());
    // This must hold for the limits below to mean anything, since empty ink would satisfy them.
    EXPECT_GT(k.count, 30) << "a font was found and drawn";
    EXPECT_GE(k.minX, 20);
    EXPECT_LE(k.maxX, 140);
    EXPECT_GE(k.minY, 20);
    EXPECT_LE(k.maxY, 80);
    // The rectangle's middle is x 80, y 50 (from the top), so the side on which the ink's centre
    // falls tells which corner the text was aligned to.
    EXPECT_EQ(k.centre.x < 80, c.left) << static_cast<int>(c.alignment);
    EXPECT_EQ(k.centre.y < 50, c.top) << static_cast<int>(c.alignment);
  }
  // Too long for one line: it wraps inside the width and grows downwards.
  text.alignment = UiTextAnchor::UpperLeft;
  text.text = "uno dos tres cuatro cinco";
  frames(1);
  const Ink wrapped = ink(render());
  EXPECT_LE(wrapped.maxX, 140);
  // One line at font size 20 stays below 25 pixels of ink, so a greater height needs a second
  // line. Empty ink fails here too, as its height comes out negative.
  EXPECT_GT(wrapped.maxY - wrapped.minY, 25) << "more than one line";
}

TEST_F(UiPainterTest, LabelsUseTopLeftPixelsAndTheirColour) {
  world().service<UiService>();
  frames(1);
  // The rectangle is x, y, width, height with y counted from the top: x 10 to 110, y 70 to 110.
  // The label is issued after the frame and directly before the render.
  world().service<UiService>().label({10, 70, 100, 40}, "Hola", 24, {0, 1, 0, 1});
  const Picture p = render();
  // Pure green has a grey of only 1/3, so the default threshold of 0.5 would find no ink at all.
  const Ink k = ink(p, 0.2f);
  ASSERT_GT(k.count, 20);
  EXPECT_GE(k.minX, 10);
  EXPECT_GE(k.minY, 70);
  EXPECT_LE(k.maxY, 110);
  const glm::vec3 c = p.at(static_cast<int>(k.centre.x), static_cast<int>(k.centre.y));
  // The centre of the ink can fall on a letter or on the black between letters. Red and blue are
  // absent in both, so the check doesn't depend on the shapes of the font.
  EXPECT_LT(c.r + c.b, 0.1f);
}

struct ButtonCase {
  const char* name;
  bool interactable;
  bool hover, press;
  bool locked;
  // Because the image is white and the background black, the grey read at its centre is directly
  // the factor the button's state applies.
  float brightness;  // the white image as drawn over black
};
// Readable in test names and failure messages (not a byte dump).
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }


// The cases differ in state alone; the layout is the same for all of them, so one pair of pixels
// serves every case.
class ButtonLookTest : public UiPainterTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonLookTest, ButtonImageShowsItsState) {
  const ButtonCase& c = GetParam();
  GameObject& ui = canvas();
  GameObject& b = element(ui, "Boton", {0.25f, 0.25f}, {0.75f, 0.75f});
  b.addComponent<UiImage>();
  b.addComponent<UiButton>().interactable = c.interactable;
  if (c.locked) world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  Input& in = world().service<Input>();
  // A press has to land on the button, so it moves the pointer there even without hover. The
  // button covers x 40 to 120 and y 30 to 90: (80, 60) is its centre and (5, 5) lies well outside.
  // Input and cursor lock are set before the frame that turns them into a look.
  in.mouseMoveEvent(c.hover || c.press ? glm::vec2(80, 60) : glm::vec2(5, 5));
  if (c.press) in.mouseButtonEvent(0, true);
  frames(1);
  const Picture p = render();
  EXPECT_NEAR(grey(p.at(80, 60)), c.brightness, 0.02f) << c.name;
  EXPECT_LT(grey(p.at(5, 5)), 0.01f);
}

// Two cases show precedence. Disabled keeps the pointer on the button and still expects 0.39, not
// the hover's 0.96. With a locked cursor the pointer is also over the button, yet it must look
// normal.
INSTANTIATE_TEST_SUITE_P(States, ButtonLookTest,
                         ::testing::Values(ButtonCase{"Normal", true, false, false, false, 1.f},
                                           ButtonCase{"Hovered", true, true, false, false, 0.96f},
                                           ButtonCase{"Pressed", true, true, true, false, 0.78f},
                                           ButtonCase{"Disabled", false, true, false, false, 0.39f},
                                           ButtonCase{"LockedCursorHoversNothing", true, true, false, true, 1.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiPainterTest, GroupsFadeAndSortingOrderStacksCanvases) {
  GameObject& back = canvas();
  // The canvas made first gets the higher order, so drawing in order of creation would show blue
  // and fail the first check.
  back.getComponent<UiCanvas>()->sortingOrder = 1;
  fullScreenImage(back, {1, 0, 0, 1});
  GameObject& front = world().createObject("Frente");
  front.addComponent<UiCanvas>().sortingOrder = 0;
  fullScreenImage(front, {0, 0, 1, 1});
  frames(1);
  EXPECT_GT(render().at(80, 60).r, 0.95f) << "the higher sorting order is on top";
  front.getComponent<UiCanvas>()->sortingOrder = 2;
  frames(1);
  EXPECT_GT(render().at(80, 60).b, 0.95f);

  // Half-transparent group over the red canvas.
  UiCanvasGroup& g = front.addComponent<UiCanvasGroup>();
  g.alpha = 0.5f;
  frames(1);
  const glm::vec3 mixed = render().at(80, 60);
  // Half of the blue over red gives 0.5 × (0, 0, 1) + 0.5 × (1, 0, 0) = (0.5, 0, 0.5). The image's
  // own colour stays opaque, so the fade can come only from the group.
  EXPECT_NEAR(mixed.r, 0.5f, 0.02f);
  EXPECT_NEAR(mixed.b, 0.5f, 0.02f);
  // A disabled canvas hides its tree: not on screen, not in the world.
  front.getComponent<UiCanvas>()->setEnabled(false);
  frames(1);
  EXPECT_GT(render().at(80, 60).r, 0.95f);
}

TEST_F(UiPainterTest, ReferenceResolutionScalesTheUiToTheWindow) {
  GameObject& ui = canvas();
  ui.getComponent<UiCanvas>()->referenceResolution = {320, 240};  // half the size on this 160×120 screen
  element(ui, "Cuadro", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}).addComponent<UiImage>();
  frames(1);
  const Picture p = render();
  // At half scale the 100 unit square is 50 pixels wide and ends 25 from the centre, so 22 is
  // inside and 28 outside. Unscaled it would reach 50 pixels and light both.
  EXPECT_GT(grey(p.at(80 + 22, 60)), 0.95f);
  EXPECT_LT(grey(p.at(80 + 28, 60)), 0.05f);
}

// A UI element laid out inside an optional parent element (which takes no
// pointers of its own), on a canvas that may scale the layout.
struct HitAreaCase {
  const char* name;
  // With equal anchors sizeDelta is the size itself; with anchors apart it is added to the span
  // between them, so negative values act as margins.
  glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition, scale;
  bool parent = false;  // inside a shifted, shrunk parent half the screen wide
  glm::vec2 referenceResolution{0, 0};
};
// Readable in test names and failure messages (not a byte dump).
void PrintTo(const HitAreaCase& c, std::ostream* os) { *os << c.name; }


class HitAreaTest : public UiPainterTest, public ::testing::WithParamInterface<HitAreaCase> {};

// Drawing and hit testing must agree on where an element is: the pixels
// painted are the pixels a press lands on, up to the rasterised edge.
TEST_P(HitAreaTest, TheDrawnAreaIsTheAreaAPressHits) {
  const HitAreaCase& c = GetParam();
  GameObject& ui = canvas();
  ui.getComponent<UiCanvas>()->referenceResolution = c.referenceResolution;
  GameObject* holder = &ui;
  if (c.parent) {
    // The parent has no image, so all the ink belongs to the target. Its pivot, scale and offset
    // are all uneven, so a step left out or applied in the wrong order on either the drawing or
    // the hit side shifts the result. Without canvas scaling it spans x 39 to 103: the pivot sits
    // at 80 - 25 = 55, with a quarter of 80 × 0.8 = 64 to its left.
    holder = &element(ui, "Marco", {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 90}, {-25, 8});
    holder->getComponent<UiRect>()->pivot = {0.25f, 0.5f};
    holder->transform().setLocalScale({0.8f, 0.9f, 1});
  }
  GameObject& target = element(*holder, "Objetivo", c.anchorMin, c.anchorMax, c.sizeDelta, c.anchoredPosition);
  target.getComponent<UiRect>()->pivot = c.pivot;
  target.transform().setLocalScale({c.scale.x, c.scale.y, 1});
  target.addComponent<UiImage>();
  frames(1);
  const Picture p = render();

  const UiService& service = world().service<UiService>();
  // The hit area is gathered in the same form as the ink so that the two compare field by field;
  // its centre isn't filled in or used.
  Ink drawn = ink(p), hit;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // hitTest takes points with y up, so row 0 of the picture becomes y 119.5. The half pixel
      // probes the pixel's centre, the point that also decides whether rasterising covers it.
      const glm::vec2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(p.height - 1 - y) + 0.5f);
      if (service.hitTest(centre) != &target) continue;
      ++hit.count;
      hit.minX = std::min(hit.minX, x), hit.maxX = std::max(hit.maxX, x);
      hit.minY = std::min(hit.minY, y), hit.maxY = std::max(hit.maxY, y);
    }
  // If nothing were drawn and nothing hit, both sets of limits would still hold their starting
  // values and agree, so the element must be seen first. The upper bound on the next line keeps
  // out a layout that merely floods the screen.
  ASSERT_GT(drawn.count, 50) << c.name << ": the element is on the screen";
  EXPECT_LT(drawn.count, p.width * p.height / 2) << c.name;
  EXPECT_NEAR(drawn.minX, hit.minX, 1) << c.name;
  EXPECT_NEAR(drawn.maxX, hit.maxX, 1) << c.name;
  EXPECT_NEAR(drawn.minY, hit.minY, 1) << c.name;
  EXPECT_NEAR(drawn.maxY, hit.maxY, 1) << c.name;
  // This is the outline's length in pixels, twice width plus height. For the 60×40 case it is 2 ×
  // (59 + 39 + 2) = 200 against an area of 2400, so a wrong shape within the right limits still
  // fails.
  const int edge = 2 * (hit.maxX - hit.minX + hit.maxY - hit.minY + 2);
  EXPECT_NEAR(drawn.count, hit.count, edge) << c.name << ": no more than the edge pixels differ";
}

// Some cases guard special paths. StretchedWithMargins comes to 160 - 70 = 90 by 120 - 50 = 70
// pixels. The mirrored one extends left from its pivot, x 40 to 80, and reverses the order of its
// corners, yet must still be drawn and hit. A reference of 320×240 halves the layout, and 200×150
// scales it by 0.8.
INSTANTIATE_TEST_SUITE_P(
    Layouts, HitAreaTest,
    ::testing::Values(
        HitAreaCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 40}, {0, 0}, {1, 1}},
        HitAreaCase{"TopLeftCornerPivot", {0, 1}, {0, 1}, {0, 1}, {50, 30}, {10, -12}, {1, 1}},
        HitAreaCase{"StretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-70, -50}, {9, -6}, {1, 1}},
        HitAreaCase{"StretchedAlongOneSide", {0.1f, 0}, {0.6f, 0}, {0.5f, 0}, {0, 24}, {0, 6}, {1, 1}},
        HitAreaCase{"ScaledAroundAnOffCentrePivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {40, 30}, {20, -10}, {0.5f, 1.5f}},
        HitAreaCase{"MirroredByNegativeScale", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {40, 30}, {0, 0}, {-1, 1}},
        HitAreaCase{"InsideAScaledParent", {0, 0}, {0.5f, 1}, {0, 0}, {10, -20}, {4, 6}, {1, 1}, true},
        HitAreaCase{"ScaledInsideAScaledParent", {1, 1}, {1, 1}, {1, 1}, {30, 30}, {-5, -5}, {1.5f, 0.75f}, true},
        HitAreaCase{"OnAScalingCanvas", {1, 0}, {1, 0}, {1, 0}, {120, 70}, {-10, 10}, {1, 1}, false, {320, 240}},
        HitAreaCase{"InsideAParentOnAScalingCanvas", {0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {10, 10}, {0, 0}, {1.2f, 1.2f}, true, {200, 150}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiPainterTest, StickWithoutImagesShowsABaseAndAKnobThatFollowsItsValue) {
  GameObject& ui = canvas();
  GameObject& s = element(ui, "Stick", {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80});
  UiJoystick& stick = s.addComponent<UiJoystick>();
  stick.handleRange = 30;
  frames(1);
  Picture p = render();
  // The 80 unit stick has a circle of radius 40 about (80, 60). A point 30 below the centre is on
  // the base but clear of the knob; 45 below is outside, and so is the corner (39, 39), about 55
  // away.
  const float knob = grey(p.at(80, 60)), base = grey(p.at(80, 60 + 30));
  EXPECT_GT(knob, base + 0.2f);
  EXPECT_GT(base, 0.1f) << "the base is seen";
  EXPECT_LT(grey(p.at(80, 60 + 45)), 0.01f) << "round: nothing outside the circle";
  EXPECT_LT(grey(p.at(80 + 39, 60 + 39)), 0.01f) << "round: the corner of the rectangle stays empty";
  stick.setValue({1, 0});
  frames(1);
  p = render();
  // Full deflection moves the knob by handleRange, 80 + 30 = 110. The old centre must then show
  // the plain base, which proves that the knob moved and wasn't drawn twice.
  EXPECT_NEAR(grey(p.at(110, 60)), knob, 0.02f);
  EXPECT_NEAR(grey(p.at(80, 60)), base, 0.02f);
}

// A health bar outside any canvas: 200 × 40 layout units at scale 0.01 is a
// 2 m × 0.4 m panel at its object, half of it filled.
TEST_F(UiPainterTest, WorldSpaceBarIsDrawnAtItsObjectAndHiddenBehindWalls) {
  camera({0, 0, -3});
  GameObject& bar = world().createObject("Barra");
  bar.transform().setLocalScale(glm::vec3(0.01f));
  // No canvas is involved: the object has a UiRect and an image of its own, and the transform's
  // scale turns layout units into metres.
  bar.addComponent<UiRect>().sizeDelta = {200, 40};
  bar.addComponent<UiImage>().color = {1, 0, 0, 1};
  // The child stretches over the bar and is drawn on top of it. Half filled, it covers x -1 to 0
  // in green and leaves the parent's red from 0 to 1.
  GameObject& fill = element(bar, "Relleno", {0, 0}, {1, 1});
  UiImage& img = fill.addComponent<UiImage>();
  img.color = {0, 1, 0, 1};
  img.imageType = UiImageType::Filled;
  img.fillMethod = UiFillMethod::Horizontal;
  img.setFillAmount(0.5f);
  frames(1);
  Camera& cam = *Camera::main(world());
  // Projecting the world point through the camera avoids working out pixels by hand; the depth is
  // dropped. Camera::main is dereferenced, so the camera must have been added first.
  auto at = [&](const Picture& p, glm::vec3 w) { return p.atScreen(glm::vec2(cam.worldToScreenPoint(w))); };
  Picture p = render();
  EXPECT_LT(glm::length(at(p, {-0.5f, 0, 0}) - glm::vec3(0, 1, 0)), 0.02f);
  EXPECT_LT(glm::length(at(p, {0.5f, 0, 0}) - glm::vec3(1, 0, 0)), 0.02f);
  // The bar reaches only 0.2 m above its centre. With a camera the background need not be black,
  // so the check asks just for a colour far from the bar's red.
  EXPECT_GT(glm::length(at(p, {0, 0.5f, 0}) - glm::vec3(1, 0, 0)), 0.3f) << "above the bar";

  // A wall in front hides the part behind it; the rest still shows.
  GameObject& wall = world().createObject("Muro");
  wall.transform().setPosition({0.5f, 0, -1});
  wall.transform().setLocalScale({0.5f, 0.5f, 0.1f});
  Renderer& r = wall.addComponent<Renderer>();
  r.color = {0, 0, 1, 1};
  // Unlit, the wall shows its set colour whatever the lights, so it can be compared with pure
  // blue.
  r.material.setFloat("_Unlit", 1);
  frames(1);
  p = render();
  // The point is on the wall's near face, at -1 - 0.05. The line from the camera at z -3 through
  // it meets the bar's plane at x 0.77, on the red half, so blue there means the bar is hidden.
  // The line to x -0.5 passes the wall on its left.
  EXPECT_LT(glm::length(at(p, {0.5f, 0, -1.05f}) - glm::vec3(0, 0, 1)), 0.02f);
  EXPECT_LT(glm::length(at(p, {-0.5f, 0, 0}) - glm::vec3(0, 1, 0)), 0.02f);
}

// World panels blend farthest first: a half-transparent red bar in front
// of an opaque blue one shows their even mix where they overlap, whichever
// was made first.
TEST_F(UiPainterTest, NearerWorldBarsBlendOverFartherOnes) {
  camera({0, 0, -3});
  auto bar = [&](const char* name, const glm::vec3& at, const Color& colour) {
    GameObject& b = world().createObject(name);
    b.transform().setPosition(at);
    b.transform().setLocalScale(glm::vec3(0.01f));
    b.addComponent<UiRect>().sizeDelta = {200, 40};
    b.addComponent<UiImage>().color = colour;
  };
  // The nearer bar is made first on purpose: painting in order of creation would lay the opaque
  // blue over it and lose the mix.
  bar("Cerca", {0.5f, 0, 0}, {1, 0, 0, 0.5f});
  bar("Lejos", {-0.5f, 0, 1}, {0, 0, 1, 1});
  frames(1);
  Camera& cam = *Camera::main(world());
  const Picture p = render();
  // The line of sight through the origin crosses both bars, which span x -0.5 to 1.5 at z 0 and x
  // -1.5 to 0.5 at z 1.
  const glm::vec3 overlap = p.atScreen(glm::vec2(cam.worldToScreenPoint({0, 0, 0})));
  EXPECT_LT(glm::length(overlap - glm::vec3(0.5f, 0, 0.5f)), 0.03f);
  // The line to this point passes z 0 at x -1.2 × 3/4 = -0.9, left of the nearer bar's edge at
  // -0.5, so only the farther bar is seen.
  const glm::vec3 farOnly = p.atScreen(glm::vec2(cam.worldToScreenPoint({-1.2f, 0, 1})));
  EXPECT_LT(glm::length(farOnly - glm::vec3(0, 0, 1)), 0.02f);
}

}  // namespace
}  // namespace savia::test
