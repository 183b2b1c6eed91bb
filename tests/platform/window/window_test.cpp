// Window events reach the input service: pushed SDL events go through the
// same queue the desktop fills.
#include "platform/window/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "support/gl_fixture.h"
#include "platform/input/input.h"

namespace savia::test {
namespace {

// Each test pushes made-up SDL events, has the window pump them into the world's input and steps a
// frame before reading the result. The expected positions follow from a 160x120 window, with y
// turned round to count from the bottom.
class WindowTest : public GlTest {
 public:
  void SetUp() override {
    GlTest::SetUp();
    // A skip in the base set-up only returns from that function, so the rest has to be left out
    // here.
    if (IsSkipped()) return;
    SDL_PumpEvents();
    // Pumping first gathers what the system has waiting, so that the flush can drop it; otherwise
    // those events would mix with the test's own.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    window().pumpEvents(world());
  }
  void TearDown() override {
    if (!IsSkipped()) {
      // Puts back the three window settings that the tests change, before the base class tears
      // down.
      window().setLogicalSize(0, 0);
      window().setRelativeMouse(false);
      window().setSize(kWidth, kHeight);
    }
    GlTest::TearDown();
  }
  // SDL copies the event into its queue, so the address of a parameter is enough. A failed
  // assertion leaves only this function, not the calling test.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // The position is a fraction of the window, 0 to 1, counted from the top left.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
  }
  // Events of this frame, then the frame that takes them in.
  bool pumpAndStep() {
    const bool open = window().pumpEvents(world());
    frames(1);
    return open;
  }
};

TEST_F(WindowTest, FingersBecomeTouchesWithTheirIdsInBottomLeftPixels) {
  push(finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
  push(finger(SDL_FINGERDOWN, 3, 0.75f, 0.5f));
  ASSERT_TRUE(pumpAndStep());
  const Input& in = world().service<Input>();
  ASSERT_EQ(in.touchCount(), 2);
  const Touch* seven = nullptr;
  for (const Touch& t : in.touches())
    if (t.fingerId == 7) seven = &t;
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->phase, TouchPhase::Began);
  // Across, 0.25 * 160 = 40; up from the bottom, (1 - 0.25) * 120 = 90.
  EXPECT_FLOAT_EQ(seven->position.x, 40);
  EXPECT_FLOAT_EQ(seven->position.y, 90);
  push(finger(SDL_FINGERUP, 7, 0.25f, 0.25f));
  ASSERT_TRUE(pumpAndStep());
  for (const Touch& t : in.touches()) {
    if (t.fingerId == 7) {
      EXPECT_EQ(t.phase, TouchPhase::Ended);
    }
  }
}

TEST_F(WindowTest, MouseMovesAndLockedRelativeMotion) {
  const Input& in = world().service<Input>();
  push(motion(40, 30, 0, 0));
  ASSERT_TRUE(pumpAndStep());
  EXPECT_EQ(in.mousePosition(), glm::vec2(40, 90));
  // Locked: the raw motion is the frame's delta (up on screen is +y).
  window().setRelativeMouse(true);
  push(motion(45, 27, 5, -3));
  ASSERT_TRUE(pumpAndStep());
  // SDL counts y downwards, so a relative motion of -3 reads as +3.
  EXPECT_EQ(in.mouseDelta(), glm::vec2(5, 3));
  EXPECT_FLOAT_EQ(in.getAxisRaw("Mouse X"), 0.5f);
}

TEST_F(WindowTest, KeysAndButtonsAndClosing) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  push(key);
  key.key.repeat = 1;  // held keys repeat; the game sees one press
  push(key);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  click.button.x = 10;
  click.button.y = 110;
  push(click);
  ASSERT_TRUE(pumpAndStep());
  const Input& in = world().service<Input>();
  EXPECT_TRUE(in.getKeyDown("Space"));
  EXPECT_TRUE(in.getMouseButtonDown(1));
  EXPECT_EQ(in.mousePosition(), glm::vec2(10, 10));
  // Nothing new is pushed: the press counts for one frame, while the key stays held because no
  // key-up came.
  ASSERT_TRUE(pumpAndStep());
  EXPECT_TRUE(in.getKey("Space"));
  EXPECT_FALSE(in.getKeyDown("Space"));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(window().pumpEvents(world()));
}

TEST_F(WindowTest, GameResolutionIsFittedWithBarsAndPointersMapBack) {
  window().setLogicalSize(320, 120);
  // The scale is the smaller of 160 / 320 and 120 / 120, so 0.5: a 160x60 picture with 30 rows of
  // bar above and below.
  const Window::Rect r = window().presentRect();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 30);
  EXPECT_EQ(r.width, 160);
  EXPECT_EQ(r.height, 60);
  EXPECT_TRUE(window().scaled());
  push(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  push(finger(SDL_FINGERDOWN, 2, 0.25f, 0.375f));  // the top-left quarter of the picture
  ASSERT_TRUE(pumpAndStep());
  const Input& in = world().service<Input>();
  EXPECT_EQ(in.screenWidth(), 320);
  EXPECT_EQ(in.screenHeight(), 120);
  ASSERT_EQ(in.touchCount(), 2);
  for (const Touch& t : in.touches()) {
    // Finger 2 is at window pixel (40, 45), which is (40, 15) inside the picture. Divided by the
    // scale of 0.5 that is (80, 30) from the top, so y is 120 - 30 = 90.
    const glm::vec2 expected = t.fingerId == 1 ? glm::vec2(160, 60) : glm::vec2(80, 90);
    EXPECT_EQ(t.position, expected) << "finger " << t.fingerId;
  }
}

TEST_F(WindowTest, SizeAskedForIsNotAUserResize) {
  window().setSize(200, 100);
  EXPECT_EQ(window().drawableWidth(), 200);
  EXPECT_EQ(window().drawableHeight(), 100);
  EXPECT_FALSE(window().takeResized());
  SDL_SetWindowSize(window().sdl(), 180, 90);  // as a window manager would
  ASSERT_TRUE(pumpAndStep());
  EXPECT_TRUE(window().takeResized());
  // Asking takes the mark away, so one resize is reported once.
  EXPECT_FALSE(window().takeResized());
  EXPECT_EQ(world().service<Input>().screenWidth(), 180);
}

}  // namespace
}  // namespace savia::test
