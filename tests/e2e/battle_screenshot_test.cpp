// The battle drawn in a window under a virtual X server: the picture must
// hold the lit 3D scene (sky, ground, many shades) and the hero's interface.
// Checked by pixels at places the level's layout fixes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/imagen.h"
#include "support/required.h"

namespace savia::e2e {
namespace {

constexpr int kAncho = 1280, kAlto = 720;

// Relative luminance of an sRGB pixel, 0 (black) to 1 (white).
double luminancia(Pixel p) {
  auto lineal = [](int c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lineal(p.r) + 0.7152 * lineal(p.g) + 0.0722 * lineal(p.b);
}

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

  // The controls line along the bottom (rows 688 to 716, columns 110 to
  // 1170): light letters on a dark strip, readable over the bright sand. The
  // strip is the common shade, the letters the brightest few pixels; their
  // contrast is the one asked of body text (4.5 to 1).
  std::vector<double> barra;
  for (int y = 692; y < 712; ++y)
    for (int x = 114; x < 1166; ++x) barra.push_back(luminancia(img.at(x, y)));
  std::sort(barra.begin(), barra.end());
  const double fondo = barra[barra.size() / 2];
  const double letras = barra[barra.size() * 99 / 100];
  EXPECT_LT(fondo, 0.15) << "a dark strip behind the controls line";
  EXPECT_GE((letras + 0.05) / (fondo + 0.05), 4.5) << "letters " << letras << " on " << fondo;
  EXPECT_GT(img.parte(692, 712, 114, 160, [](Pixel p) { return luminancia(p) < 0.15; }), 0.95)
      << "the strip runs past the letters";
}

}  // namespace
}  // namespace savia::e2e
