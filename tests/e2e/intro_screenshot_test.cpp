// The intro drawn under a virtual X server: the clip's own picture fills the
// window keeping its shape (black bars where the window is of another
// shape), the right way up, with the skip hint of the screen UI over it.
// Checked by pixels in the rectangles scripts/make-intro puts the clip's
// texts in.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"
#include "e2e/imagen.h"
#include "support/required.h"

namespace savia::e2e {
namespace {

constexpr Pixel kTitulo{216, 255, 154}, kLema{255, 246, 216}, kPista{232, 245, 208}, kNegro{0, 0, 0};

struct Ventana {
  const char* resolucion;
  int ancho, alto;
  double escala;  // window pixels per clip pixel (the clip is 640x360)
  int bandaY;     // height of each black bar above and below the picture
};

// A rectangle of the clip (640x360, from the top left) in window pixels.
struct Caja {
  int x0, y0, x1, y1;
};
Caja enVentana(const Ventana& v, Caja c) {
  auto x = [&](int px) { return static_cast<int>(px * v.escala); };
  auto y = [&](int py) { return v.bandaY + static_cast<int>(py * v.escala); };
  return {x(c.x0), y(c.y0), x(c.x1), y(c.y1)};
}

double parte(const Imagen& img, Caja c, Pixel color, int tolerancia) {
  return img.parte(c.y0, c.y1, c.x0, c.x1, [&](Pixel p) { return cerca(p, color, tolerancia); });
}

class IntroScreenshotTest : public E2eTest {};

TEST_F(IntroScreenshotTest, TheClipFillsTheWindowUnderTheSkipHint) {
  if (!hayXvfb()) SAVIA_SKIP_OR_FAIL("xvfb-run is not installed");
  // At 3 s the title has grown to its full size and the motto is in.
  const Caja titulo{180, 110, 460, 185}, lema{150, 212, 490, 250}, debajo{0, 265, 640, 330};
  for (const Ventana& v : {Ventana{"1280x720", 1280, 720, 2, 0}, Ventana{"960x720", 960, 720, 1.5, 90}}) {
    SCOPED_TRACE(v.resolucion);
    const fs::path png = dir() / (std::string("Intro-") + v.resolucion + ".png");
    RunResult r = run({"--scene", "Intro", "--seed", "1", "--dt", "0.05", "--seconds", "3", "--resolution", v.resolucion,
                       "--screenshot", png.string()},
                      // The system's GL and D-Bus libraries leak in sanitized builds.
                      {"env", "LSAN_OPTIONS=suppressions=" + (fs::path(SAVIA_TEST_DATA_DIR).parent_path() / "lsan.supp").string() +
                                  ":print_suppressions=0",
                       "xvfb-run", "-a", "-s", "-screen 0 1280x720x24"});
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 2000);
    EXPECT_EQ(r.out.find("[ERROR]"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("intro.ogv"), std::string::npos) << "nothing to say about the clip: " << r.out;
    Imagen img(png);
    ASSERT_TRUE(img.ok()) << png;
    ASSERT_EQ(img.ancho(), v.ancho);
    ASSERT_EQ(img.alto(), v.alto);

    const double t = parte(img, enVentana(v, titulo), kTitulo, 30);
    EXPECT_TRUE(t > 0.15 && t < 0.8) << "the title: " << t << " of its box";
    const double l = parte(img, enVentana(v, lema), kLema, 30);
    EXPECT_TRUE(l > 0.05 && l < 0.7) << "the motto: " << l << " of its box";
    EXPECT_EQ(parte(img, enVentana(v, debajo), kTitulo, 30), 0) << "nothing of the title below the motto: the right way up";
    EXPECT_EQ(parte(img, enVentana(v, {0, 0, 640, 360}), kNegro, 8), 0) << "the picture reaches every edge of its place";
    if (v.bandaY > 0) {
      EXPECT_EQ(img.parte(0, v.bandaY, 0, v.ancho, [](Pixel p) { return cerca(p, kNegro, 2); }), 1) << "the top bar";
      // The hint sits 60 units over the bottom edge, in the bottom bar here.
      EXPECT_GT(img.parte(v.alto - v.bandaY, v.alto, 0, v.ancho, [](Pixel p) { return cerca(p, kNegro, 2); }), 0.9);
    }
    const double pista = img.parte(v.alto - 80, v.alto - 40, v.ancho / 2 - 125, v.ancho / 2 + 125,
                                   [](Pixel p) { return cerca(p, kPista, 30); });
    EXPECT_TRUE(pista > 0.04 && pista < 0.7) << "the skip hint over the picture: " << pista;
  }
}

}  // namespace
}  // namespace savia::e2e
