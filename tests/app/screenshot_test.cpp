// End-to-end: `savia --screenshot` pictures a fixed-step run off-screen.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/required.h"

namespace savia::test {
namespace {

namespace fs = std::filesystem;

const fs::path kScene = fs::path(SAVIA_TEST_DATA_DIR) / "gfx" / "captura.json";

// Wraps a string in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Rows from top to bottom, three bytes a pixel, no padding. In a 160-wide image at(80, 62, 0)
// reads byte (62 * 160 + 80) * 3 = 30000. There is no bounds check, so the size must be verified
// before reading pixels.
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  unsigned char at(int x, int y, int c) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c]; }
};

class ScreenshotTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Test name and process id together keep tests that run in parallel apart.
    dir = fs::temp_directory_path() / ("savia-shot-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                       "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Each argument is quoted, but env is pasted in as it is so that it can hold several assignments
  // separated by spaces. Every call overwrites out.txt and err.txt, so they describe the latest
  // run only.
  int run(const std::vector<std::string>& args, std::string* err = nullptr, const std::string& env = "") {
    // No display on CI: the game picks SDL's off-screen driver by itself.
    std::string cmd = "env XDG_CONFIG_HOME=" + quote((dir / "config").string()) + " " + env;
    cmd += " " + quote(SAVIA_BINARY);
    for (auto& a : args) cmd += " " + quote(a);
    cmd += " </dev/null >" + quote((dir / "out.txt").string()) + " 2>" + quote((dir / "err.txt").string());
    const int status = std::system(cmd.c_str());
    if (err) *err = slurp(dir / "err.txt");
    // A run killed by a signal gives 128 plus its number, as shells do: signal 11 becomes 139,
    // which no expected exit code matches.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Runs a picture of `frames` frames; skips the test when this machine has
  // no GL at all.
  Image shot(const std::string& name, int frames) {
    std::string err;
    const fs::path file = dir / name;
    const int rc = run({"--scene", kScene.string(), "--screenshot", file.string(), "--frames", std::to_string(frames),
                        "--resolution", "160x120"},
                       &err);
    // Code 5 also stands for a picture that cannot be written, so the message has to tell the two
    // apart. The flag lets the test body do the skipping; it must look at it before using the
    // empty image.
    if (rc == 5 && err.find("OpenGL") != std::string::npos) {
      skipped = true;
      return {};
    }
    EXPECT_EQ(rc, 0) << err;
    Image img;
    int comps = 0;
    // The final 3 makes stb_image deliver RGB whatever the file holds; comps receives the file's
    // own channel count. The buffer belongs to stb_image, so it is copied and then freed.
    unsigned char* px = stbi_load(file.string().c_str(), &img.width, &img.height, &comps, 3);
    if (!px) {
      ADD_FAILURE() << "no PNG at " << file;
      return img;
    }
    img.rgb.assign(px, px + static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 3);
    stbi_image_free(px);
    return img;
  }
  fs::path dir;
  bool skipped = false;
};

TEST_F(ScreenshotTest, WritesTheLastFrameOfTheRun) {
  const Image a = shot("a.png", 10);
  if (skipped) SAVIA_SKIP_OR_FAIL("no OpenGL 3.3 context on this machine");
  // Fatal, because at() below relies on these dimensions.
  ASSERT_EQ(a.width, 160);
  ASSERT_EQ(a.height, 120);
  // The box in the middle, the banner text near the top.
  EXPECT_GT(a.at(80, 62, 0), 120);
  EXPECT_LT(a.at(80, 62, 1), 40);
  // Each comparison adds 0 or 1, counting near-white pixels in the 80 by 24 strip at the top
  // centre. A count tolerates small differences in how the glyphs are drawn.
  int bright = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 40; x < 120; ++x) bright += a.at(x, y, 0) > 230 && a.at(x, y, 1) > 230 && a.at(x, y, 2) > 230;
  EXPECT_GT(bright, 15) << "white text pixels of the banner";

  const Image again = shot("b.png", 10);
  EXPECT_EQ(a.rgb, again.rgb) << "the same run gives the same picture";
  const Image later = shot("c.png", 40);
  EXPECT_NE(a.rgb, later.rgb) << "frame 40: the box has turned";
}

TEST_F(ScreenshotTest, BadRequestsFailWithTheirExitCodes) {
  std::string err;
  EXPECT_EQ(run({"--headless", "--screenshot", (dir / "x.png").string()}, &err), 2);
  EXPECT_NE(err.find("--screenshot"), std::string::npos) << err;
  const int rc = run({"--scene", kScene.string(), "--screenshot", (dir / "no" / "such" / "dir.png").string()}, &err);
  if (rc == 5 && err.find("OpenGL") != std::string::npos) SAVIA_SKIP_OR_FAIL("no OpenGL 3.3 context on this machine");
  EXPECT_EQ(rc, 5);
  EXPECT_NE(err.find("cannot write the screenshot"), std::string::npos) << err;
  // The failed write must not leave the missing folders behind.
  EXPECT_FALSE(fs::exists(dir / "no"));
}

// Without any GL driver the screenshot is an error and the window a
// headless run, never a crash on the way out.
TEST_F(ScreenshotTest, NoGlDriverFailsCleanly) {
  std::string err;
  // The first setting points Mesa at a folder without drivers and the empty ones hide any display.
  // The windowed run below leaves the drivers alone and loses only the display, which is enough to
  // make it go on without a window.
  const std::string noDriver = "LIBGL_DRIVERS_PATH=/nonexistent DISPLAY= WAYLAND_DISPLAY=";
  EXPECT_EQ(run({"--scene", kScene.string(), "--screenshot", (dir / "x.png").string()}, &err, noDriver), 5) << err;
  EXPECT_NE(err.find("cannot draw the screenshot without an OpenGL 3.3 context"), std::string::npos) << err;
  EXPECT_EQ(run({"--scene", kScene.string(), "--frames", "3"}, &err, "DISPLAY= WAYLAND_DISPLAY="), 0) << err;
  EXPECT_NE(slurp(dir / "out.txt").find("[WARN] No se pudo abrir la ventana (no display): se ejecuta sin ventana"),
            std::string::npos);
}

}  // namespace
}  // namespace savia::test
