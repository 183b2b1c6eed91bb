/*
 * Checks how SaludEntidad takes damage, heals, draws itself and dies. A hit lowers health within
 * its limits, raises the event, redraws bar and text, and pops the heart when health was lost; at
 * zero it also spawns the death effect and, if so configured, destroys the object. Destruction
 * that did not come from its own death is reported as a critical error, except when a scene change
 * or world shutdown causes it. Most tests run a frame first, because the first frame fills health
 * to the maximum.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "combat/combat_fixture.h"
#include "platform/ui/ui.h"

namespace savia::test {
namespace {

class SaludEntidadTest : public CombatTest {
 public:
  // A hero-like target with bar, text and heart, counting its hit events.
  SaludEntidad& heroe(bool destruirAlMorir = false) {
    GameObject& h = amigo("Heroe", {0, 0, 0}, 100, destruirAlMorir);
    auto& s = *h.getComponent<SaludEntidad>();
    s.barraDeVida = handleOf(&world().createObject("Barra").addComponent<UiImage>());
    s.textoSalud = handleOf(&world().createObject("Texto").addComponent<UiText>());
    GameObject& corazon = world().createObject("Corazon");
    corazon.transform().setLocalScale({2, 2, 1});
    s.imagenCorazon = handleOf(&corazon.addComponent<UiImage>());
    // Heroes built in one test share this counter, so a test that has already caused hits sets
    // eventos back to 0 before counting.
    s.OnDañoRecibido.connect([this] { ++eventos; });
    return s;
  }
  // Clones are named "Efecto(Clone)", so counting that name leaves the template itself out.
  GameObject& plantillaEfecto() {
    GameObject& e = world().createObject("Efecto");
    e.setActive(false);
    return e;
  }
  glm::vec3 escalaCorazon(SaludEntidad& s) { return s.imagenCorazon->transform().localScale(); }
  int eventos = 0;
};

TEST_F(SaludEntidadTest, FirstFrameFillsHealthAndDrawsIt) {
  SaludEntidad& s = heroe();
  // The two values differ so that filling shows: the 3 must be replaced by 80.
  s.saludMaxima = 80;
  s.saludActual = 3;
  frames(1);
  EXPECT_EQ(s.saludActual, 80);
  EXPECT_FLOAT_EQ(s.barraDeVida->fillAmount(), 1);
  EXPECT_EQ(s.textoSalud->text, "80");
}

TEST_F(SaludEntidadTest, DamageClampsToZeroAndDeathRunsOnEveryHitAtZero) {
  SaludEntidad& s = heroe(false);
  s.efectoMuerte.object = plantillaEfecto().handle();
  frames(1);

  s.RecibirDaño(150);
  EXPECT_EQ(s.saludActual, 0);
  EXPECT_EQ(eventos, 1);
  EXPECT_EQ(vivos("Efecto(Clone)"), 1);

  s.RecibirDaño(10);
  EXPECT_EQ(s.saludActual, 0);
  EXPECT_EQ(eventos, 2) << "a hit at 0 still raises the event";
  EXPECT_EQ(vivos("Efecto(Clone)"), 2) << "and runs death handling again";
  // A destruction requested by either hit would have taken effect after this frame, so the handle
  // check below proves the object was kept.
  frames(1);
  EXPECT_TRUE(s.gameObject().handle()) << "kept objects stay for the revive point";
  EXPECT_FALSE(world().log().hasCaptured("ERROR CRÍTICO"));
}

TEST_F(SaludEntidadTest, DeathEffectSpawnsWhereTheObjectDiesWithNoRotation) {
  SaludEntidad& s = heroe(true);
  s.transform().setPosition({4, 1, -2});
  // The object is turned so that an effect copying its rotation would fail; glm::quat(1, 0, 0, 0)
  // has w first and means no rotation.
  s.transform().setEulerAngles({0, 90, 0});
  s.efectoMuerte.object = plantillaEfecto().handle();
  frames(1);
  s.RecibirDaño(100);
  GameObject* efecto = world().find("Efecto(Clone)", true);
  ASSERT_NE(efecto, nullptr);
  EXPECT_EQ(efecto->transform().position(), glm::vec3(4, 1, -2));
  EXPECT_EQ(efecto->transform().rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(SaludEntidadTest, OwnDeathDestroysWithoutErrorButOutsideDestructionIsReported) {
  SaludEntidad& propia = heroe(true);
  // Handles are taken beforehand because they can still be tested once the objects are gone, when
  // the references can no longer be used.
  Handle<GameObject> muerto = propia.gameObject().handle();
  GameObject& otro = amigo("Casa", {5, 0, 0});
  Handle<GameObject> derribado = otro.handle();
  frames(1);

  propia.RecibirDaño(100);
  // Read before a frame runs, while the component still exists. The accepted mark separates its
  // own death from the outside destruction of Casa, so exactly one error is expected below.
  EXPECT_TRUE(propia.destruccionFueAceptada());
  world().destroy(otro);
  frames(1);

  EXPECT_FALSE(muerto);
  EXPECT_FALSE(derribado) << "the outside destruction itself goes on";
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "ERROR CRÍTICO"), 1);
  EXPECT_TRUE(world().log().hasCaptured(
      "ERROR CRÍTICO: El objeto 'Casa' con SaludEntidad fue destruido por una función externa. ¡Usa RecibirDaño()!"));
}

TEST_F(SaludEntidadTest, DestroyingAnAncestorIsAnOutsideDestructionToo) {
  GameObject& casa = world().createObject("Barrio");
  GameObject& pared = amigo("Pared", {0, 0, 0});
  // Pared is never destroyed by name; it goes down with its parent and must still be reported.
  pared.transform().setParent(&casa.transform());
  frames(1);
  world().destroy(casa);
  frames(1);
  EXPECT_TRUE(world().log().hasCaptured("El objeto 'Pared' con SaludEntidad"));
}

struct CasoDanio {
  const char* nombre;
  float inicial;
  float cantidad;
  float esperada;
  bool pop;
};

TEST_F(SaludEntidadTest, EveryHitRaisesTheEventAndRedrawsButOnlyLossesPop) {
  // The event and the redraw are expected in each row, the pop only where health falls. Taking -40
  // from 90 would give 130, so it stops at 100 without a pop, and NaN leaves 50 in place.
  const std::vector<CasoDanio> casos = {
      {"plain hit", 100, 30, 70, true},
      {"hit of 0", 60, 0, 60, false},
      {"negative amount cannot pass the maximum", 90, -40, 100, false},
      {"NaN changes nothing", 50, std::numeric_limits<float>::quiet_NaN(), 50, false},
      {"infinite amount kills", 50, std::numeric_limits<float>::infinity(), 0, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    SaludEntidad& s = heroe(false);
    frames(1);
    // Written after the first frame, which would otherwise replace it with the maximum.
    s.saludActual = c.inicial;
    s.barraDeVida->setFillAmount(0.123f);  // shows whether it was redrawn
    eventos = 0;

    s.RecibirDaño(c.cantidad);
    EXPECT_EQ(s.saludActual, c.esperada);
    EXPECT_EQ(eventos, 1);
    EXPECT_FLOAT_EQ(s.barraDeVida->fillAmount(), c.esperada / 100);
    EXPECT_EQ(s.popEnCurso(), c.pop);
    // Clears this row's objects, and the frame lets the destruction finish before the next row
    // builds its own hero.
    for (auto* o : world().objects()) world().destroy(*o);
    frames(1);
  }
}

TEST_F(SaludEntidadTest, TextShowsHealthRoundedUp) {
  // Rounding up keeps a target with a sliver of health from reading 0: 0.2 shows as 1, and 41.01
  // as 42.
  const std::vector<std::pair<float, const char*>> casos = {{0.2f, "1"}, {0, "0"}, {37, "37"}, {99.5f, "100"}, {41.01f, "42"}};
  SaludEntidad& s = heroe(false);
  frames(1);
  for (auto [salud, texto] : casos) {
    s.saludActual = salud;
    s.ActualizarBarraDeVida();
    EXPECT_EQ(s.textoSalud->text, texto) << salud;
  }
}

TEST_F(SaludEntidadTest, HeartPopGrowsAndShrinksBackAndRestartsOnASecondHit) {
  SaludEntidad& s = heroe(false);
  frames(1, 0.02f);
  const glm::vec3 original(2, 2, 1);

  s.RecibirDaño(5);
  float mayor = 0;
  for (int i = 0; i < 3; ++i) {
    frames(1, 0.02f);
    mayor = std::max(mayor, escalaCorazon(s).x);
  }
  EXPECT_GT(escalaCorazon(s).x, original.x) << "still growing 0.06 s in";

  // A second hit within the pop starts over from the stored scale.
  s.RecibirDaño(5);
  // No frame runs between the hit and this check, so the first step happens inside RecibirDaño: 2
  // times 1.025 is 2.05. A pop based on the already enlarged scale would give more.
  EXPECT_FLOAT_EQ(escalaCorazon(s).x, original.x * (1 + 0.1f * 0.25f)) << "first step of a fresh pop";
  for (int i = 0; i < 12; ++i) {
    frames(1, 0.02f);
    mayor = std::max(mayor, escalaCorazon(s).x);
  }
  EXPECT_LE(mayor, original.x * SaludEntidad::kEscalaPop + 1e-5f);
  EXPECT_EQ(escalaCorazon(s), original) << "the icon never stays enlarged";
  EXPECT_FALSE(s.popEnCurso());
}

TEST_F(SaludEntidadTest, HeartCutShortByHidingTheObjectIsRestoredWhenShownAgain) {
  SaludEntidad& s = heroe(false);
  frames(1, 0.02f);
  s.RecibirDaño(5);
  frames(2, 0.02f);
  ASSERT_NE(escalaCorazon(s), glm::vec3(2, 2, 1));
  s.gameObject().setActive(false);
  frames(10, 0.02f);
  s.gameObject().setActive(true);
  // No frame runs after the object is shown, so the scale must be back by the time setActive
  // returns.
  EXPECT_EQ(escalaCorazon(s), glm::vec3(2, 2, 1));
}

TEST_F(SaludEntidadTest, HitBeforeTheFirstFrameIsKept) {
  SaludEntidad& s = heroe(false);
  // The first frame's fill must not undo an earlier hit: 100 minus 30 stays 70, whereas a value
  // merely written to saludActual is overwritten.
  s.RecibirDaño(30);
  frames(1);
  EXPECT_EQ(s.saludActual, 70);
  EXPECT_EQ(s.textoSalud->text, "70");
}

TEST_F(SaludEntidadTest, HealingStopsAtTheMaximumAndRaisesNoEvent) {
  SaludEntidad& s = heroe(false);
  frames(1);
  s.RecibirDaño(100);
  frames(20);  // the pop of that hit is over
  eventos = 0;

  EXPECT_EQ(applyHeal(s.gameObject(), 30), &s);
  EXPECT_EQ(s.saludActual, 30) << "a heal lifts a kept object above 0";
  EXPECT_EQ(s.textoSalud->text, "30") << "redrawn by the named message";
  applyHeal(s.gameObject(), 500);
  EXPECT_EQ(s.saludActual, 100);
  EXPECT_EQ(eventos, 0);
  EXPECT_FALSE(s.popEnCurso());
}

}  // namespace
}  // namespace savia::test

namespace savia::test {
namespace {

// Leaving a scene and shutting the world down destroy every object; neither
// is the misuse the critical error is about.
TEST(SaludEntidadTeardown, SceneChangeAndShutdownAreNotOutsideDestruction) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("savia-salud-teardown-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "Vacia.json") << R"({"objects": []})";
  WorldOptions o;
  o.assetsDir = dir;
  o.prefsDir = dir / "prefs";
  // The log goes to a file because the world's own captured log cannot be read after the world is
  // destroyed, which is when shutdown messages would appear.
  const auto logFile = dir / "log.txt";
  {
    World world(o);
    world.log().setConsole(false);
    ASSERT_TRUE(world.log().openFile(logFile.string()));
    world.createObject("Casa").addComponent<SaludEntidad>();
    world.step(0.02f);
    // The new scene has no objects, and loading it destroys Casa, which must not be reported.
    ASSERT_TRUE(world.service<SceneService>().loadSceneNow("Vacia"));
    EXPECT_FALSE(world.log().hasCaptured("ERROR CRÍTICO"));
    world.createObject("Otra").addComponent<SaludEntidad>();
    world.step(0.02f);
    world.destroy(*world.find("Otra"));  // control: a real outside destruction is still reported
    world.step(0.02f);
    world.createObject("Ultima").addComponent<SaludEntidad>();
    world.step(0.02f);
  }
  // The inner block has ended, so the world has shut down and Ultima is gone before the file is
  // read.
  std::ifstream in(logFile);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("'Otra'"), std::string::npos);
  EXPECT_EQ(text.find("'Casa'"), std::string::npos);
  EXPECT_EQ(text.find("'Ultima'"), std::string::npos) << "destroyed by the world shutting down";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace savia::test
