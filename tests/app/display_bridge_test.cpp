// The window follows what the game asks of the display, the frame rate and
// the cursor, and tells the game what it really got.
#include "app/display_bridge.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/audio/audio_service.h"
#include "support/gl_fixture.h"
#include "support/required.h"
#include "platform/ui/ui.h"
#include "platform/window/frame_pacer.h"

namespace savia::test {
namespace {

// Gives the tests a pacer and a frame routine in the order the bridge relies on. The tests change
// the real window, so its state is put back after each one.
class DisplayBridgeTest : public GlTest {
 public:
  void TearDown() override {
    // A skipped test may have no window to restore.
    if (!IsSkipped()) {
      Window& w = window();
      // Full screen is left first, so that the size set further down applies to an ordinary
      // window.
      w.setFullscreen(false);
      w.setLogicalSize(0, 0);
      w.setRelativeMouse(false);
      w.setGrab(false);
      w.setCursorVisible(true);
      w.setSize(kWidth, kHeight);
      // Discards the resize notice that the restoring itself may have raised, so it is not taken
      // for a new one later.
      w.takeResized();
    }
    GlTest::TearDown();
  }
  // A frame the way the windowed game runs one.
  void frame(DisplayBridge& bridge) {
    // Events come first so the step sees the current window size, and the bridge comes last so it
    // applies what the game asked for during the step. A request therefore reaches the window in
    // the same frame, and the game's input learns the new size in the next one.
    window().pumpEvents(world());
    world().step(1.f / 60);
    bridge.afterFrame(world());
  }
  QualitySettings& quality() { return world().service<QualitySettings>(); }
  FramePacer pacer{60};
};

TEST_F(DisplayBridgeTest, WindowedResolutionRequestResizesTheWindow) {
  // The last two arguments are the window mode and the frame rate limit from the command line;
  // empty means the game decides.
  DisplayBridge bridge(window(), pacer, std::nullopt, std::nullopt);
  bridge.start(world());
  quality().setResolution(200, 100, false);
  frame(bridge);
  EXPECT_EQ(window().drawableWidth(), 200);
  EXPECT_EQ(window().drawableHeight(), 100);
  // The second frame carries the new size back to the game through the window's events.
  frame(bridge);
  EXPECT_EQ(world().service<Input>().screenWidth(), 200);
  EXPECT_EQ(quality().screenWidth(), 200);
  EXPECT_FALSE(window().fullscreen());
}

TEST_F(DisplayBridgeTest, BorderlessFullScreenDrawsAtTheRequestedResolution) {
  DisplayBridge bridge(window(), pacer, std::nullopt, std::nullopt);
  bridge.start(world());
  quality().setResolution(320, 180, true);
  frame(bridge);
  EXPECT_TRUE(window().fullscreen());
  // width() and height() give the resolution the game draws at, which can differ from the drawable
  // size of the window on the desktop.
  EXPECT_EQ(window().width(), 320);
  EXPECT_EQ(window().height(), 180);
  frame(bridge);
  EXPECT_EQ(world().service<Input>().screenWidth(), 320);
  EXPECT_EQ(quality().fullScreenMode(), FullScreenMode::FullScreenWindow);
  // And back to a window.
  quality().setFullScreenMode(FullScreenMode::Windowed);
  frame(bridge);
  EXPECT_FALSE(window().fullscreen());
  // Leaving full screen keeps the last requested resolution as the window's size.
  EXPECT_EQ(window().drawableWidth(), 320);
}

TEST_F(DisplayBridgeTest, AWindowLargerThanTheDesktopFitsItAndScalesTheGamesPicture) {
  int deskW = 0, deskH = 0;
  if (!window().usableDesktopSize(deskW, deskH)) SAVIA_SKIP_OR_FAIL("the display does not tell its usable size");
  DisplayBridge bridge(window(), pacer, false, std::nullopt);
  bridge.start(world());
  // Twice the desktop's width at its height: the window keeps the shape.
  quality().setResolution(2 * deskW, deskH, FullScreenMode::Windowed);
  frame(bridge);
  EXPECT_LE(window().drawableWidth(), deskW);
  EXPECT_LE(window().drawableHeight(), deskH);
  // On a 1920 by 1080 desktop, for example, the request is 3840 by 1080 and the window that fits
  // is 1920 by 540: 2 * 540 * 1920 / 1080 gives 1920 again. The tolerance of 2 absorbs the
  // rounding to whole pixels.
  EXPECT_NEAR(window().drawableWidth(), 2 * window().drawableHeight() * deskW / deskH, 2);
  EXPECT_EQ(window().width(), 2 * deskW) << "the game still draws at the resolution it asked for";
  EXPECT_TRUE(window().scaled());
  frame(bridge);
  // The smaller real window must not be reported as a resize, or the game would lose the
  // resolution it chose.
  EXPECT_EQ(quality().screenWidth(), 2 * deskW);
}

TEST_F(DisplayBridgeTest, WindowModeFromTheCommandLineStaysAndTheGameLearnsIt) {
  // Here false fixes windowed mode, so the size in the game's request is honoured but its full
  // screen mode is not.
  DisplayBridge bridge(window(), pacer, false, std::nullopt);
  bridge.start(world());
  quality().setResolution(240, 120, FullScreenMode::FullScreenWindow);
  frame(bridge);
  EXPECT_FALSE(window().fullscreen());
  EXPECT_EQ(window().drawableWidth(), 240);
  EXPECT_EQ(quality().fullScreenMode(), FullScreenMode::Windowed) << "what the window really is";
}

TEST_F(DisplayBridgeTest, UserResizeIsReported) {
  DisplayBridge bridge(window(), pacer, std::nullopt, std::nullopt);
  bridge.start(world());
  // Goes straight to SDL, as a drag of the window's border would, so no request from the game is
  // involved.
  SDL_SetWindowSize(window().sdl(), 150, 110);
  frame(bridge);
  EXPECT_EQ(quality().screenWidth(), 150);
  EXPECT_EQ(quality().screenHeight(), 110);
  frame(bridge);
  EXPECT_EQ(window().drawableWidth(), 150) << "the report is not taken for a new request";
}

TEST_F(DisplayBridgeTest, TargetFrameRateIsTheCapWithinTheCommandLinesLimit) {
  struct Case {
    std::optional<int> maxFps;
    int target;
    int expected;
  };
  // A target of -1 sets no rate: the result is then the command line's limit, or 60 without one.
  // Otherwise the smaller number wins, so a limit of 20 with a target of 30 gives 20, and 90 with
  // 40 gives 40.
  const Case cases[] = {{std::nullopt, -1, 60}, {std::nullopt, 30, 30}, {std::nullopt, 144, 144},
                        {20, 30, 20},           {90, -1, 90},           {90, 40, 40}};
  for (const Case& c : cases) {
    // Starts at 1, which no row expects, so a match proves that the bridge set the rate.
    FramePacer p(1);
    DisplayBridge bridge(window(), p, std::nullopt, c.maxFps);
    bridge.start(world());
    quality().setTargetFrameRate(c.target);
    frame(bridge);
    EXPECT_EQ(p.target(), c.expected) << "max " << c.maxFps.value_or(0) << " target " << c.target;
  }
  DisplayBridge bridge(window(), pacer, std::nullopt, std::nullopt);
  quality().setVSyncCount(0);
  frame(bridge);
  EXPECT_FALSE(window().vsyncGranted());
}

TEST_F(DisplayBridgeTest, CursorLockAndVisibilityReachTheWindow) {
  DisplayBridge bridge(window(), pacer, std::nullopt, std::nullopt);
  bridge.start(world());
  UiService& ui = world().service<UiService>();
  ui.setCursor(CursorLockMode::Locked, false);
  frame(bridge);
  // Locking uses relative mouse mode and confining uses the window grab. Each change of mode must
  // also undo the previous one, which is why both are checked after every switch.
  EXPECT_TRUE(window().relativeMouse());
  EXPECT_FALSE(window().cursorVisible());
  EXPECT_FALSE(window().grabbed());
  ui.setCursor(CursorLockMode::Confined, true);
  frame(bridge);
  EXPECT_FALSE(window().relativeMouse());
  EXPECT_TRUE(window().grabbed());
  EXPECT_TRUE(window().cursorVisible());
  ui.setCursor(CursorLockMode::None, true);
  frame(bridge);
  EXPECT_FALSE(window().grabbed());
}

TEST_F(DisplayBridgeTest, FullScreenAtAnotherShapeIsScaledWithBars) {
  window().setFullscreen(true);
  window().setLogicalSize(320, 120);
  window().pumpEvents(world());
  GameObject& canvas = world().createObject("Lienzo");
  canvas.addComponent<UiCanvas>();
  GameObject& img = world().createObject("Imagen", &canvas.transform());
  UiRect& r = img.addComponent<UiRect>();
  // Anchors at opposite corners with no extra size stretch the image over the whole canvas, so red
  // marks exactly the area of the game's picture.
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.sizeDelta = {0, 0};
  img.addComponent<UiImage>().color = Color::red();
  frames(1);
  Presenter presenter(window(), renderer());
  presenter.draw(world());
  // Read before the swap, because the contents of the back buffer are undefined after it.
  const std::vector<std::uint8_t> px = readPixels(0, kWidth, kHeight);
  // Pixels take four bytes each, red first. In a 160 by 120 window, for example, a 320 by 120
  // picture shrinks by half to 160 by 60, which leaves 30 dark rows above and below it.
  auto red = [&](int x, int y) { return px[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4]; };
  EXPECT_LT(red(80, 10), 5) << "bar above";
  EXPECT_GT(red(80, 60), 250) << "the game's picture";
  EXPECT_GT(red(2, 35), 250) << "the full width is used";
  EXPECT_LT(red(80, 110), 5) << "bar below";
  presenter.swap();
}

TEST_F(DisplayBridgeTest, ListenerFollowsTheMainCamera) {
  AudioService& audio = world().service<AudioService>();
  // Without a camera the call must leave the listener empty.
  followMainCamera(world());
  EXPECT_EQ(audio.listener(), nullptr);
  GameObject& first = camera({0, 0, 0});
  followMainCamera(world());
  EXPECT_EQ(audio.listener(), &first);
  // A new main camera after the first goes away.
  GameObject& second = world().createObject("Otra");
  second.addComponent<Camera>();
  world().destroy(first);
  // Runs a frame so that the first camera is gone before the main camera is looked up again.
  frames(1);
  followMainCamera(world());
  EXPECT_EQ(audio.listener(), &second);
}

}  // namespace
}  // namespace savia::test
