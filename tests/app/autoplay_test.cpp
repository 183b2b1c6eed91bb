// The autoplay watcher: hand-over of every hero to its bot, and the battle's
// tally (falls, revivals, losses, released and killed zombies, the end).
#include "app/autoplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bots/vornak_ia.h"
#include "combat/salud_entidad.h"
#include "combat/zombie_contador.h"
#include "heroes/vornak_shoot.h"
#include "platform/data/asset_store.h"
#include "player/jugador_manager.h"
#include "revival/post_muerte_handler.h"
#include "support/world_fixture.h"
#include "waves/oleadas.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.05f;

// The real zone 1 battle, watched from its first frame. Its heroes are the
// default team the scene spawns at "Aparicion" one frame after it loads:
// Heroe1 (Vornak), Heroe2 (Skrit) and Heroe3 (Quibber).
class AutoplayZonaTest : public WorldTest {
 public:
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = SAVIA_ASSETS_DIR;
    o.seed = 1;
    return o;
  }
  void SetUp() override {
    WorldTest::SetUp();
    autoplay = &world().service<Autoplay>();
    ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Zona1"));
    // The zone opens under its loading cover, with game time standing still.
    frames(1, kDt);
    for (int i = 0; i < 200 && world().timeScale() == 0; ++i) frames(1, kDt);
    ASSERT_NE(world().timeScale(), 0) << "the cover lifts";
  }
  SaludEntidad& salud(const char* heroe) { return *world().find(heroe, true)->getComponent<SaludEntidad>(); }
  PostMuerteHandler& revivir(const char* heroe) {
    return *world().find(std::string("Revivir") + heroe)->getComponent<PostMuerteHandler>();
  }
  Autoplay* autoplay = nullptr;
};

TEST_F(AutoplayZonaTest, EveryHeroGoesToItsBotAfterTheFirstFrameAndAgainAfterASwitch) {
  frames(2, kDt);  // the team appears in the first frame and plays from the second
  for (VornakShoot* s : world().findObjectsOfType<VornakShoot>()) {
    EXPECT_FALSE(s->EsControladoPorJugador()) << s->gameObject().name();
    EXPECT_TRUE(s->gameObject().getComponent<VornakIA>()->Activa()) << s->gameObject().name();
  }
  // The controlled hero falls: the switching manager hands the player
  // another hero, and autoplay hands that one to its bot in the same frame.
  GameObject* actual = world().find("GestorJugadores")->getComponent<JugadorManager>()->ObtenerJugadorActual();
  ASSERT_TRUE(actual);
  actual->getComponent<SaludEntidad>()->RecibirDaño(1000);
  frames(1, kDt);
  EXPECT_NE(world().find("GestorJugadores")->getComponent<JugadorManager>()->ObtenerJugadorActual(), actual);
  for (VornakShoot* s : world().findObjectsOfType<VornakShoot>()) EXPECT_FALSE(s->EsControladoPorJugador());
  EXPECT_FALSE(autoplay->finished());
}

TEST_F(AutoplayZonaTest, FallsAndRevivalsAreCountedAndTheLastFallEndsTheRunTwoSecondsLater) {
  frames(2, kDt);
  salud("Heroe1").RecibirDaño(1000);
  frames(1, kDt);
  EXPECT_EQ(autoplay->resumen().heroesCaidos, 1);
  // The log names the hero as the on-screen notice does, not by its object.
  EXPECT_TRUE(world().log().hasCaptured("Autoplay: Vornak ha caído"));
  EXPECT_FALSE(world().log().hasCaptured("Autoplay: Heroe1 ha caído"));
  revivir("Heroe1").RevivirJugador();
  frames(1, kDt);
  EXPECT_EQ(autoplay->resumen().heroesRevividos, 1);
  EXPECT_TRUE(world().log().hasCaptured("Autoplay: Vornak vuelve a la batalla"));

  for (const char* h : {"Heroe1", "Heroe2", "Heroe3"}) salud(h).RecibirDaño(1000);
  frames(1, kDt);
  EXPECT_EQ(autoplay->resumen().heroesCaidos, 4);
  EXPECT_EQ(autoplay->resumen().final, ResumenBatalla::Final::TodosCaidos);
  EXPECT_TRUE(world().find("Equipo(Clone)/HUD_Comun/Derrota")->activeInHierarchy()) << "the level's defeat banner";
  frames(static_cast<int>(std::lround(Autoplay::kEsperaFinal / kDt)) - 1, kDt);
  EXPECT_FALSE(autoplay->finished());
  frames(1, kDt);
  EXPECT_TRUE(autoplay->finished());
  const std::string texto = autoplay->summaryText();
  EXPECT_NE(texto.find("Resultado:         derrota: todos los héroes han caído"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Héroes:            3 en total, 4 caídas, 1 revividos, 0 perdidos"), std::string::npos)
      << texto;
}

TEST_F(AutoplayZonaTest, TheBattleIsLostWhenThePlayersHeroesAreDownWhateverAlliesStand) {
  // An allied bot beside the zone's heroes, as the later zones have.
  std::vector<std::string> errores;
  GameObject* plantilla = world().service<AssetStore>().loadTemplate("templates/bots/VornakBot.json", errores);
  ASSERT_TRUE(plantilla) << ::testing::PrintToString(errores);
  Template t;
  t.object = plantilla->handle();
  t.fromFile = true;
  GameObject* aliado = world().instantiate(t, {6, 0, 6}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(aliado);
  ASSERT_EQ(aliado->layer(), *world().layers().find("Aliados"));
  frames(2, kDt);
  for (const char* h : {"Heroe1", "Heroe2"}) salud(h).RecibirDaño(1000);
  frames(1, kDt);
  EXPECT_EQ(autoplay->resumen().final, ResumenBatalla::Final::SinTerminar) << "Heroe3 still stands";
  salud("Heroe3").RecibirDaño(1000);
  frames(1, kDt);
  EXPECT_EQ(autoplay->resumen().final, ResumenBatalla::Final::TodosCaidos);
  EXPECT_TRUE(aliado->activeInHierarchy()) << "the ally still stands";
  EXPECT_EQ(autoplay->resumen().heroes, 4);
  // An ally has no revive point to name it: the log uses its object's name.
  const std::string nombreAliado = aliado->name();
  aliado->setActive(false);
  frames(1, kDt);
  EXPECT_TRUE(world().log().hasCaptured("Autoplay: " + nombreAliado + " ha caído")) << nombreAliado;
}

TEST_F(AutoplayZonaTest, AHeroWhoseReviveTimeRunsOutIsLost) {
  frames(2, kDt);
  revivir("Heroe2").tiempoParaDesaparecer = 0.5f;
  salud("Heroe2").RecibirDaño(1000);
  frames(15, kDt);
  EXPECT_EQ(world().find("Heroe2", true), nullptr);
  EXPECT_EQ(autoplay->resumen().heroesCaidos, 1);
  EXPECT_EQ(autoplay->resumen().heroesPerdidos, 1);
  EXPECT_TRUE(world().log().hasCaptured("Autoplay: Skrit se ha perdido"));
  EXPECT_EQ(autoplay->resumen().final, ResumenBatalla::Final::SinTerminar) << "two heroes still stand";
}

// Releases one zombie from its update(), as the wave director does: the
// clone's start() (which fills its counter) only runs in the next frame.
class SoltadorDePrueba : public Component {
  SAVIA_COMPONENT(SoltadorDePrueba)
 public:
  void update() override {
    if (soltado) return;
    soltado = &world().createObject("Soltado").addComponent<ZombieContador>();
    soltado->saludMaxima = 30;
  }
  ZombieContador* soltado = nullptr;
};
SAVIA_REGISTER(SoltadorDePrueba)

// A bare battle made in code: an idle wave director and zombies' counters.
class AutoplayZombisTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    autoplay = &world().service<Autoplay>();
    world().createObject("Director").addComponent<Oleadas>();
  }
  Autoplay* autoplay = nullptr;
};

TEST_F(AutoplayZombisTest, AZombieIsReleasedWhenItAppearsAndKilledWhenItsCounterEmpties) {
  auto& soltador = world().createObject("Soltador").addComponent<SoltadorDePrueba>();
  frames(1, kDt);
  frames(1, kDt);
  // Seen in the frame it was made, with its counter still at 0: released,
  // not killed.
  ASSERT_TRUE(soltador.soltado);
  EXPECT_EQ(autoplay->resumen().zombisSoltados, 1);
  EXPECT_EQ(autoplay->resumen().zombisEliminados, 0);
  frames(1, kDt);
  EXPECT_EQ(soltador.soltado->salud, 30);
  soltador.soltado->RecibirImpacto(10);
  frames(1, kDt);
  EXPECT_EQ(autoplay->resumen().zombisEliminados, 0);
  // At zero the counter destroys its zombie at the end of the next frame,
  // whose watch still sees it.
  soltador.soltado->RecibirImpacto(100);
  frames(1, kDt);
  EXPECT_EQ(autoplay->resumen().zombisEliminados, 1);
  frames(3, kDt);
  EXPECT_EQ(autoplay->resumen().zombisEliminados, 1) << "a kill counts once";
  EXPECT_EQ(autoplay->resumen().zombisSoltados, 1);
  EXPECT_EQ(world().find("Soltado"), nullptr);
  EXPECT_FALSE(autoplay->finished()) << "the director has not declared the game complete";
}

class AutoplaySinBatallaTest : public WorldTest {};

TEST_F(AutoplaySinBatallaTest, ASceneWithNeitherDirectorNorHeroesEndsAfterItsFirstFrame) {
  Autoplay& autoplay = world().service<Autoplay>();
  world().createObject("Algo");
  frames(1, kDt);
  EXPECT_TRUE(autoplay.finished());
  EXPECT_EQ(autoplay.resumen().final, ResumenBatalla::Final::SinBatalla);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "no hay batalla"), 1);
}

}  // namespace
}  // namespace savia::test
