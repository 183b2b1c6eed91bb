// The menu, closing and credits screens drawn at 1280x720 under a virtual X
// server: each shows its texts, readable over their backgrounds. Checked by
// pixels in the rectangles the scenes' layouts give the texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/imagen.h"
#include "support/required.h"

namespace savia::e2e {
namespace {

struct Texto {
  const char* que;
  int x0, y0, x1, y1;  // the text's box, pixels from the top left
  Pixel color;
};

struct Pantalla {
  const char* escena;
  const char* segundos;  // long enough for what shows late (the closing scene's buttons)
  std::vector<Texto> textos;
};

constexpr Pixel kVerdeClaro{216, 255, 154}, kCrema{255, 246, 216}, kBlanco{255, 255, 255};

// Glyph pixels are a real but small part of a text's box: none means no
// text, nearly all means a solid block.
::testing::AssertionResult muestraTexto(const Imagen& img, const Texto& t) {
  const double parte = img.parte(t.y0, t.y1, t.x0, t.x1, [&](Pixel p) { return cerca(p, t.color, 40); });
  if (parte > 0.04 && parte < 0.7) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << t.que << ": " << parte << " of its box in the text colour";
}

class MenuScreenshotTest : public E2eTest {};

TEST_F(MenuScreenshotTest, EachScreenShowsItsTexts) {
  if (!hayXvfb()) SAVIA_SKIP_OR_FAIL("xvfb-run is not installed");
  const std::vector<Pantalla> pantallas = {
      {"MenuPrincipal", "0.5",
       {{"title", 500, 110, 780, 190, kVerdeClaro},
        {"\"Jugar\"", 560, 320, 720, 380, kBlanco},
        {"\"Créditos\"", 560, 404, 720, 456, kBlanco},
        {"key hints", 500, 655, 780, 685, kCrema}}},
      {"Final", "3.6",
       {{"title", 370, 95, 910, 150, kCrema},
        {"\"Volver al menú\"", 330, 570, 550, 610, kBlanco},
        {"\"Salir del juego\"", 740, 570, 940, 610, kBlanco},
        {"key hints", 400, 655, 880, 685, kCrema}}},
      {"Creditos", "0.5",
       {{"title", 520, 60, 760, 120, kVerdeClaro},
        {"the team", 286, 325, 992, 420, kCrema},
        {"\"Volver al menú\"", 540, 610, 740, 650, kBlanco}}},
  };
  for (const Pantalla& p : pantallas) {
    SCOPED_TRACE(p.escena);
    const fs::path png = dir() / (std::string(p.escena) + ".png");
    RunResult r = run({"--scene", p.escena, "--seed", "1", "--dt", "0.05", "--seconds", p.segundos, "--resolution",
                       "1280x720", "--screenshot", png.string()},
                      // The system's GL and D-Bus libraries leak in sanitized builds.
                      {"env", "LSAN_OPTIONS=suppressions=" + (fs::path(SAVIA_TEST_DATA_DIR).parent_path() / "lsan.supp").string() +
                                  ":print_suppressions=0",
                       "xvfb-run", "-a", "-s", "-screen 0 1280x720x24"});
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 2000);
    EXPECT_EQ(r.out.find("[ERROR]"), std::string::npos) << r.out;
    Imagen img(png);
    ASSERT_TRUE(img.ok()) << png;
    ASSERT_EQ(img.ancho(), 1280);
    ASSERT_EQ(img.alto(), 720);
    for (const Texto& t : p.textos) EXPECT_TRUE(muestraTexto(img, t));
  }
}

}  // namespace
}  // namespace savia::e2e
