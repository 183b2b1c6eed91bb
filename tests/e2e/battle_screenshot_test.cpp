// The battle drawn in a window under a virtual X server: the picture must
// hold the lit 3D scene (sky, ground, many shades) and the hero's interface.
// Checked by pixels at places the level's layout fixes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/imagen.h"
#include "support/required.h"

namespace savia::e2e {
namespace {

constexpr int kAncho = 1280, kAlto = 720;

class BattleScreenshotTest : public E2eTest {};

TEST_F(BattleScreenshotTest, ShowsTheLitSceneAndTheHeroInterface) {
  if (!hayXvfb()) SAVIA_SKIP_OR_FAIL("xvfb-run is not installed");
  const fs::path png = dir() / "batalla.png";
  RunResult r = run({"--scene", "Zona1", "--seed", "1", "--dt", "0.05", "--seconds", "2.5", "--resolution", "1280x720",
                     "--screenshot", png.string()},
                    // The system's GL and D-Bus libraries leak in sanitized builds.
                    {"env", "LSAN_OPTIONS=suppressions=" + (fs::path(SAVIA_TEST_DATA_DIR).parent_path() / "lsan.supp").string() +
                                ":print_suppressions=0",
                     "xvfb-run", "-a", "-s", "-screen 0 1280x720x24"});
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 2000);
  Imagen img(png);
  ASSERT_TRUE(img.ok()) << png;
  ASSERT_EQ(img.ancho(), kAncho);
  ASSERT_EQ(img.alto(), kAlto);

  // The 3D scene: sky above the houses, grass and sand below, and lighting
  // and shadows that give many shades (a flat clear colour gives one).
  const double cielo = img.parte(150, 230, 380, 900, [](Pixel p) { return p.b > 170 && p.b > p.r + 25; });
  EXPECT_GT(cielo, 0.2) << "sky blue above the roofs";
  const double suelo = img.parte(420, 700, 0, kAncho, [](Pixel p) {
    const bool hierba = p.g > p.r && p.g > p.b + 20;
    const bool arena = p.r > p.b + 40 && p.g > p.b + 20;
    return hierba || arena;
  });
  EXPECT_GT(suelo, 0.4) << "grass and sand in the lower half";
  std::set<int> tonos;
  for (int y = 0; y < kAlto; y += 3)
    for (int x = 0; x < kAncho; x += 3) {
      const Pixel p = img.at(x, y);
      tonos.insert((p.r / 8) << 10 | (p.g / 8) << 5 | (p.b / 8));
    }
  EXPECT_GT(tonos.size(), 300u) << "a lit, shaded scene";

  // The controlled hero's interface: the full health bar at the top left,
  // the white crosshair at the centre, the dark ammunition panel at the top
  // right with its light seed icon, and the first wave's green banner.
  EXPECT_TRUE(cerca(img.at(130, 65), {95, 211, 90}, 30)) << "health bar, left of its number";
  const Pixel mira = img.at(640, 360);
  EXPECT_GT(std::min({mira.r, mira.g, mira.b}), 200) << "crosshair";
  EXPECT_TRUE(cerca(img.at(1128, 52), {200, 240, 122}, 30)) << "ammunition icon";
  const Pixel banner = img.at(420, 110);
  EXPECT_TRUE(banner.g > banner.r + 15 && banner.g > banner.b + 15 && banner.g < 140)
      << "wave banner (" << banner.r << ", " << banner.g << ", " << banner.b << ")";
}

}  // namespace
}  // namespace savia::e2e
