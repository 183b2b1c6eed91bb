// The intro clip drawn by the scene renderer off-screen: the picture fills
// the target keeping its shape, black bars at the sides that are left, the
// screen UI over it, and nothing once the player stops.
#include "platform/video/video_painter.h"

#include <gtest/gtest.h>

#include "support/gl_fixture.h"
#include "platform/ui/ui.h"

namespace savia::test {
namespace {

const glm::vec3 kBlack{0, 0, 0};
const glm::vec3 kTitle{216 / 255.f, 1, 154 / 255.f};  // scripts/make-intro's title colour

class VideoPainterTest : public GlTest {
 public:
  // The camera's view (the sky) and, when activated, a player of the intro
  // clip, which starts on its own.
  VideoPlayer& intro() {
    camera({0, 0, -5});
    GameObject& o = world().createObject("Video");
    o.setActive(false);
    auto& v = o.addComponent<VideoPlayer>();
    v.clip = "video/intro.ogv";
    v.clipDuration = 6;
    return v;
  }
  // Pixels of a rectangle (columns x0..x1, rows y0..y1 from the top) near `c`.
  static int inRect(const Picture& p, int x0, int y0, int x1, int y1, const glm::vec3& c, float tolerance) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const glm::vec3 d = glm::abs(p.at(x, y) - c);
        n += d.x <= tolerance && d.y <= tolerance && d.z <= tolerance ? 1 : 0;
      }
    return n;
  }
};

TEST_F(VideoPainterTest, ThePictureFitsTheTargetWithBlackBars) {
  intro().gameObject().setActive(true);
  frames(1 + 180, 1 / 60.f);  // prepared, then 3 s: the title is fully in
  struct Case {
    int width, height;
    int x0, y0, x1, y1;  // where the 16:9 picture lands
  };
  for (const Case c : {Case{160, 120, 0, 15, 160, 105}, Case{320, 120, 53, 0, 267, 120}, Case{160, 90, 0, 0, 160, 90}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const Picture p = render(c.width, c.height);
    ASSERT_EQ(p.width, c.width);
    const int bars = c.width * c.height - (c.x1 - c.x0) * (c.y1 - c.y0);
    EXPECT_GE(p.count(kBlack, 0.01f), bars) << "the bars are black";
    // Inside, the picture: its dusk gradient (never black at 3 s) and the
    // title in the upper half, none of it in the lower half.
    const int w = c.x1 - c.x0, h = c.y1 - c.y0;
    EXPECT_EQ(inRect(p, c.x0 + 1, c.y0 + 1, c.x1 - 1, c.y1 - 1, kBlack, 0.01f), 0);
    EXPECT_GT(inRect(p, c.x0, c.y0 + h / 4, c.x1, c.y0 + h / 2, kTitle, 0.12f), w * h / 100);
    EXPECT_EQ(inRect(p, c.x0, c.y0 + h * 3 / 4, c.x1, c.y1, kTitle, 0.12f), 0);
  }
}

TEST_F(VideoPainterTest, TheScreenUiStaysOverThePictureAndAStoppedPlayerShowsNothing) {
  VideoPlayer& v = intro();
  frames(1);
  const Picture view = render();
  ASSERT_EQ(view.count(kBlack, 0.01f), 0) << "the sky has no black in it";

  GameObject& ui = canvas();
  element(ui, "Marca", {0, 0}, {0.1f, 0.1f}).addComponent<UiImage>().color = Color::white();
  v.gameObject().setActive(true);
  frames(1 + 60, 1 / 60.f);
  Picture p = render();
  EXPECT_LT(glm::length(p.at(2, kHeight - 3) - glm::vec3(1)), 0.02f) << "the UI's white mark in the bottom left corner";
  EXPECT_GT(p.count(kBlack, 0.01f), kWidth * 14) << "the picture and its bars cover the view";
  EXPECT_LT(glm::length(p.at(kWidth / 2, 5) - kBlack), 0.01f);

  v.stop();
  p = render();
  EXPECT_EQ(p.count(kBlack, 0.01f), 0) << "the camera's view is back";
  EXPECT_LT(glm::length(p.at(kWidth / 2, 5) - view.at(kWidth / 2, 5)), 0.01f);
}

}  // namespace
}  // namespace savia::test
