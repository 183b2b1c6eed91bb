// The six hero options: each is one template file holding the whole player
// side, cloned at "Aparicion" of a battle the way the selector does it. A
// small battle scene written here receives each option in turn.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "bots/durvik_shoot_ia.h"
#include "combat/kill_pop_ui.h"
#include "combat/salud_entidad.h"
#include "combat/zombie_contador.h"
#include "plants/plant_selector.h"
#include "heroes/durvik_shoot.h"
#include "heroes/vornak_shoot.h"
#include "player/control_heroe.h"
#include "player/jugador_manager.h"
#include "player/player_movement.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "revival/pantalla_revivir.h"
#include "revival/post_muerte_handler.h"
#include "revival/revivir_ia_handler.h"
#include "revival/salud_jugador.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

struct Opcion {
  const char* plantilla;
  int heroes;  // objects named "Heroe1", "Heroe2"... in the clone
  const char* lider;  // the fall notice's name for the hero the player starts with
};

void PrintTo(const Opcion& o, std::ostream* os) { *os << o.plantilla; }

// In the selection order: the selector's prefabsDeJuego lists them so.
const Opcion kOpciones[] = {
    {"templates/heroes/VornakYBrote.json", 2, "Vornak"}, {"templates/heroes/Skrit.json", 1, "Skrit"},
    {"templates/heroes/Durvik.json", 1, "Durvik"},       {"templates/heroes/Rushback.json", 1, "Rushback"},
    {"templates/heroes/Lumelle.json", 1, "Lumelle"},     {"templates/heroes/Equipo.json", 3, "Skrit"},
};

// A village square in miniature: walkable ground, the sun, the spawn point
// turned and away from the origin, so a clone left at the origin shows, and
// the battle's own spawn, which clones the option there as a restart does.
constexpr const char* kBatalla = R"({
  "objects": [
    {"name": "Sol", "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
    {"name": "Suelo", "layer": "Suelo", "position": [0, -0.5, 0], "scale": [90, 1, 90], "components": [
      {"type": "BoxCollider"}, {"type": "NavWalkable", "fields": {"center": [0, 0.5, 0], "size": [1, 0, 1]}}]},
    {"name": "Muro", "layer": "Obstaculo", "position": [20, 1, 20], "scale": [4, 2, 0.5],
     "components": [{"type": "BoxCollider"}, {"type": "NavObstacle"}]},
    {"name": "Aparicion", "position": [6, 0, -4], "rotation": [0, 90, 0]},
    {"name": "AparicionJugador", "components": [{"type": "AparicionJugadorElegido", "fields": {"opcionPorDefecto": "OPCION"}}]},
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
  ]
})";

const glm::vec3 kAparicion{6, 0, -4};

class OpcionDeHeroe : public WorldTest, public ::testing::WithParamInterface<Opcion> {
 public:
  // Loads the battle, whose own spawn clones the option at "Aparicion"; the
  // option's root, null on failure.
  GameObject* aparecer(const std::string& plantilla) {
    std::string batalla = kBatalla;
    batalla.replace(batalla.find("OPCION"), 6, plantilla);
    const auto escena = tempDir() / "Batalla.json";
    std::ofstream(escena) << batalla;
    if (!world().service<SceneService>().loadSceneNow(escena.string())) return nullptr;
    frames(2);  // the spawn waits one frame after the load
    const std::string nombre = plantilla.substr(plantilla.rfind('/') + 1);
    return world().find(nombre.substr(0, nombre.size() - 5) + "(Clone)");
  }

  std::vector<ControlHeroe*> enModoJugador() {
    std::vector<ControlHeroe*> jugador;
    for (ControlHeroe* c : world().findObjectsOfType<ControlHeroe>())
      if (c->EsControladoPorJugador()) jugador.push_back(c);
    return jugador;
  }

  std::vector<Camera*> camarasEncendidas() {
    std::vector<Camera*> encendidas;
    for (Camera* c : world().findObjectsOfType<Camera>())
      if (c->isActiveAndEnabled()) encendidas.push_back(c);
    return encendidas;
  }

  static bool desciende(const Transform* t, const Transform& de) {
    for (; t; t = t->parent())
      if (t == &de) return true;
    return false;
  }

  void pulsar(std::string_view tecla) {
    Input& input = world().service<Input>();
    input.keyEvent(tecla, true);
    frames(1);
    input.keyEvent(tecla, false);
  }

  PostMuerteHandler* revivirDe(const GameObject& heroe) {
    for (PostMuerteHandler* h : world().findObjectsOfType<PostMuerteHandler>())
      if (h->jugador.get() == &heroe) return h;
    return nullptr;
  }

  void sinErrores() {
    for (const auto& linea : world().log().captured())
      if (linea.level == LogLevel::Error) ADD_FAILURE() << linea.text;
  }
};

TEST_P(OpcionDeHeroe, ClonedAtTheSpawnPointRunsTwoSecondsWithOneHeroAndOneCamera) {
  GameObject* opcion = aparecer(GetParam().plantilla);
  ASSERT_NE(opcion, nullptr);
  frames(120);
  sinErrores();

  // Zone files find the heroes by name (late references).
  for (int i = 1; i <= 3; ++i) {
    GameObject* heroe = world().find("Heroe" + std::to_string(i));
    EXPECT_EQ(heroe != nullptr, i <= GetParam().heroes) << "Heroe" << i;
    if (heroe) {
      EXPECT_TRUE(desciende(&heroe->transform(), opcion->transform())) << "Heroe" << i;
    }
  }

  const std::vector<ControlHeroe*> jugador = enModoJugador();
  ASSERT_EQ(jugador.size(), 1u);
  GameObject& controlado = objetoDe(*jugador.front());
  EXPECT_EQ(controlado.name().rfind("Heroe", 0), 0u) << controlado.path();
  glm::vec3 desplazamiento = controlado.transform().position() - kAparicion;
  desplazamiento.y = 0;
  EXPECT_LT(glm::length(desplazamiento), 3.f) << "the option was not placed at the spawn point";

  // The one view the player sees belongs to the hero the player drives.
  const std::vector<Camera*> camaras = camarasEncendidas();
  ASSERT_EQ(camaras.size(), 1u);
  EXPECT_EQ(Camera::main(world()), camaras.front());
  EXPECT_TRUE(desciende(&camaras.front()->transform(), controlado.transform())) << camaras.front()->gameObject().path();

  auto* gestor = world().findObjectOfType<JugadorManager>();
  ASSERT_NE(gestor, nullptr);
  EXPECT_EQ(gestor->ObtenerJugadorActual(), &controlado);
}

TEST_P(OpcionDeHeroe, TabSwapsToTheFarViewAndBack) {
  ASSERT_NE(aparecer(GetParam().plantilla), nullptr);
  frames(10);
  Camera* cerca = camarasEncendidas().at(0);
  pulsar("Tab");
  frames(30);
  std::vector<Camera*> camaras = camarasEncendidas();
  ASSERT_EQ(camaras.size(), 1u);
  EXPECT_NE(camaras.front(), cerca);
  EXPECT_GT(glm::length(camaras.front()->transform().position() - objetoDe(*enModoJugador().at(0)).transform().position()), 5.f)
      << "the far view is far";

  pulsar("Tab");
  frames(1);
  camaras = camarasEncendidas();
  ASSERT_EQ(camaras.size(), 1u);
  EXPECT_EQ(camaras.front(), cerca);
  sinErrores();
}

TEST_P(OpcionDeHeroe, AFallenLeadComesBackByItsReviveButton) {
  ASSERT_NE(aparecer(GetParam().plantilla), nullptr);
  frames(10);
  GameObject& lider = objetoDe(*enModoJugador().at(0));
  auto* salud = lider.getComponent<SaludEntidad>();
  ASSERT_NE(salud, nullptr);
  PostMuerteHandler* revivir = revivirDe(lider);
  ASSERT_NE(revivir, nullptr) << "no revive point watches " << lider.path();
  EXPECT_EQ(revivir->nombreHeroe, GetParam().lider) << "the notice names the hero, not its object";
  ASSERT_TRUE(revivir->botonRevivir);
  EXPECT_FALSE(revivir->botonRevivir->gameObject().activeInHierarchy()) << "the button shows only while the hero is down";

  salud->RecibirDaño(100000);
  frames(5);
  EXPECT_FALSE(lider.activeSelf());
  EXPECT_LE(camarasEncendidas().size(), 1u);
  if (GetParam().heroes == 3) {
    // A team hero takes over, with its own camera.
    const std::vector<ControlHeroe*> jugador = enModoJugador();
    ASSERT_EQ(jugador.size(), 1u);
    EXPECT_NE(&objetoDe(*jugador.front()), &lider);
    ASSERT_EQ(camarasEncendidas().size(), 1u);
  }
  ASSERT_TRUE(revivir->botonRevivir->click());
  frames(5);
  EXPECT_TRUE(lider.activeSelf());
  EXPECT_FLOAT_EQ(salud->saludActual, salud->saludMaxima);
  EXPECT_FALSE(revivir->botonRevivir->gameObject().activeInHierarchy());
  sinErrores();
}

TEST_P(OpcionDeHeroe, ThePlantTablePlacesAPlantAheadOfTheHero) {
  ASSERT_NE(aparecer(GetParam().plantilla), nullptr);
  frames(5);
  GameObject& lider = objetoDe(*enModoJugador().at(0));
  auto* tabla = lider.getComponent<PlantSelector>();
  ASSERT_NE(tabla, nullptr);
  ASSERT_EQ(tabla->plantas.size(), 4u);
  for (const PlantaInfo& p : tabla->plantas) {
    EXPECT_TRUE(p.prefabPlanta) << p.nombre;
    EXPECT_TRUE(p.boton) << p.nombre;
  }
  ASSERT_TRUE(tabla->botonAbrirTabla && tabla->tablaPlantas && tabla->puntoPlanta && tabla->contadorPlantasTexto);
  EXPECT_FALSE(tabla->tablaPlantas->activeInHierarchy());

  ASSERT_TRUE(tabla->botonAbrirTabla->click());
  frames(1);
  EXPECT_TRUE(tabla->tablaAbierta());
  EXPECT_TRUE(tabla->tablaPlantas->activeInHierarchy());
  for (const auto& movimiento : tabla->scriptsMovimiento) EXPECT_FALSE(movimiento->enabled());

  const glm::vec3 punto = tabla->puntoPlanta->position();
  ASSERT_TRUE(tabla->plantas[0].boton->click());
  frames(2);
  EXPECT_FALSE(tabla->tablaAbierta());
  EXPECT_EQ(tabla->plantasVivas(), 1);
  EXPECT_TRUE(lider.getComponent<PlayerMovement>()->enabled()) << "closing gives the hero its movement back";
  bool cerca = false;
  for (GameObject* o : world().rootObjects())
    if (o->name().rfind("Vornak(Clone)", 0) == 0) cerca = glm::length(o->transform().position() - glm::vec3(punto.x, 0, punto.z)) < 0.5f;
  EXPECT_TRUE(cerca) << "the turret stands on the ground below the plant point";
  sinErrores();
}

TEST_P(OpcionDeHeroe, EveryZombieKilledFlashesTheKillImage) {
  ASSERT_NE(aparecer(GetParam().plantilla), nullptr);
  frames(5);
  auto* pop = world().findObjectOfType<KillPopUI>();
  ASSERT_NE(pop, nullptr);
  ASSERT_TRUE(pop->killPopImage);
  GameObject& imagen = pop->killPopImage->gameObject();
  EXPECT_FALSE(imagen.activeSelf());
  GameObject& zombie = world().createObject("Zombie");
  zombie.setLayer(*world().layers().find("Zombies"));
  zombie.addComponent<ZombieContador>().saludMaxima = 10;
  frames(1);
  zombie.getComponent<ZombieContador>()->RecibirImpacto(10);
  frames(1);
  EXPECT_TRUE(imagen.activeInHierarchy()) << "the kill is announced";
  frames(70);  // past its second at 60 frames a second
  EXPECT_FALSE(imagen.activeSelf());
  sinErrores();
}

INSTANTIATE_TEST_SUITE_P(Opciones, OpcionDeHeroe, ::testing::ValuesIn(kOpciones), [](const auto& info) {
  std::string nombre = info.param.plantilla;
  nombre = nombre.substr(nombre.rfind('/') + 1);
  return nombre.substr(0, nombre.size() - 5);
});

// The team option: Q hands control to another hero, whose camera and HUD
// come with it; the one before goes back to its bot.
// What the autoplay does: every hero in player mode goes to bot mode, and
// the bot a one-hero option carries, off, for its shooter fights. (The
// other options' leads have their companion bot.)
class BotDeOpcionTest : public OpcionDeHeroe {};

TEST_F(BotDeOpcionTest, InBotModeTheOptionsOwnBotFightsAZombieAhead) {
  for (const char* plantilla :
       {"templates/heroes/Rushback.json", "templates/heroes/Lumelle.json", "templates/heroes/Durvik.json"}) {
    SCOPED_TRACE(plantilla);
    ASSERT_NE(aparecer(plantilla), nullptr);
    frames(5);
    for (ControlHeroe* c : enModoJugador()) JugadorManager::ConfigurarJugador(&objetoDe(*c), false);
    EXPECT_TRUE(enModoJugador().empty());
    GameObject& zombie = world().createObject("Zombie");
    zombie.setLayer(*world().layers().find("Zombies"));
    zombie.transform().setPosition(kAparicion + glm::vec3(9, 0.9f, 0));
    zombie.addComponent<CapsuleCollider>();
    auto& contador = zombie.addComponent<ZombieContador>();
    contador.saludMaxima = 100000;
    frames(600);
    EXPECT_LT(contador.salud, contador.saludMaxima) << "the bot shot the zombie";
    sinErrores();
  }
}

// The Durvik bot fires through the hero shooter while the player's Durvik
// fires through DurvikShoot: that shooter is on in bot mode only, so the
// player's fire never shoots twice.
TEST_F(BotDeOpcionTest, TheDurvikOptionsBotShooterIsOnInBotModeOnly) {
  ASSERT_NE(aparecer("templates/heroes/Durvik.json"), nullptr);
  frames(5);
  const std::vector<ControlHeroe*> jugador = enModoJugador();
  ASSERT_EQ(jugador.size(), 1u);
  GameObject& heroe = objetoDe(*jugador.front());
  auto* propio = heroe.getComponent<DurvikShoot>();
  auto* delBot = heroe.getComponent<VornakShoot>();
  auto* bot = heroe.getComponent<DurvikShootIA>();
  ASSERT_TRUE(propio && delBot && bot);
  for (const bool esJugador : {false, true, false, true}) {
    SCOPED_TRACE(esJugador ? "player mode" : "bot mode");
    JugadorManager::ConfigurarJugador(&heroe, esJugador);
    EXPECT_EQ(propio->EsControladoPorJugador(), esJugador);
    EXPECT_FALSE(delBot->EsControladoPorJugador());
    EXPECT_EQ(delBot->enabled(), !esJugador);
    EXPECT_EQ(bot->enabled(), !esJugador);
    EXPECT_EQ(heroe.getComponent<PlayerMovement>()->enabled(), esJugador);
  }
  sinErrores();
}

class EquipoTest : public OpcionDeHeroe {};

TEST_F(EquipoTest, QHandsControlToAnotherHeroWithItsCamera) {
  ASSERT_NE(aparecer("templates/heroes/Equipo.json"), nullptr);
  frames(10);
  GameObject& antes = objetoDe(*enModoJugador().at(0));
  pulsar("Q");
  frames(5);
  const std::vector<ControlHeroe*> jugador = enModoJugador();
  ASSERT_EQ(jugador.size(), 1u);
  GameObject& ahora = objetoDe(*jugador.front());
  EXPECT_NE(&ahora, &antes);
  const std::vector<Camera*> camaras = camarasEncendidas();
  ASSERT_EQ(camaras.size(), 1u);
  EXPECT_TRUE(desciende(&camaras.front()->transform(), ahora.transform()));
  sinErrores();
}

// Each option's keys reach the hero the player drives: an ability key
// throws, plants or launches, and the keyboard option walks on WASD.
struct Tecla {
  const char* plantilla;
  const char* tecla;
  const char* clon;  // a root object that appears; null: the hero rises
};

void PrintTo(const Tecla& t, std::ostream* os) { *os << t.plantilla << " " << t.tecla; }

const Tecla kTeclas[] = {
    {"templates/heroes/VornakYBrote.json", "Q", "Bomba(Clone)"},
    {"templates/heroes/Skrit.json", "Q", "Bomba(Clone)"},
    {"templates/heroes/Skrit.json", "E", nullptr},
    {"templates/heroes/Durvik.json", "Q", "Nodrinmine(Clone)"},
    {"templates/heroes/Rushback.json", "Q", nullptr},
    {"templates/heroes/Equipo.json", "G", "Bomba(Clone)"},
};

class TeclasTest : public OpcionDeHeroe {};

// E is the revive key: held by a fallen hero it must never throw a bomb.
TEST_F(TeclasTest, TheTeamThrowsNoBombOnE) {
  ASSERT_NE(aparecer("templates/heroes/Equipo.json"), nullptr);
  frames(30);
  world().service<Input>().keyEvent("E", true);
  frames(60);
  world().service<Input>().keyEvent("E", false);
  frames(10);
  EXPECT_EQ(world().find("Bomba(Clone)"), nullptr);
  sinErrores();
}

TEST_F(TeclasTest, EveryAbilityKeyActsOnTheControlledHero) {
  for (const Tecla& t : kTeclas) {
    SCOPED_TRACE(testing::PrintToString(t));
    world_ = std::make_unique<World>(options());
    world().log().setConsole(false);
    ASSERT_NE(aparecer(t.plantilla), nullptr);
    frames(30);
    GameObject& heroe = objetoDe(*enModoJugador().at(0));
    const float altura = heroe.transform().position().y;
    pulsar(t.tecla);
    frames(10);
    if (t.clon)
      EXPECT_NE(world().find(t.clon), nullptr);
    else
      EXPECT_GT(heroe.transform().position().y, altura + 1.f);
    sinErrores();
  }
}

TEST_F(TeclasTest, TheKeyboardOptionWalksOnWasdAlongItsFacing) {
  ASSERT_NE(aparecer("templates/heroes/Durvik.json"), nullptr);
  frames(30);
  GameObject& heroe = objetoDe(*enModoJugador().at(0));
  const glm::vec3 antes = heroe.transform().position();
  const glm::vec3 adelante = heroe.transform().forward();
  world().service<Input>().keyEvent("W", true);
  frames(30);
  world().service<Input>().keyEvent("W", false);
  const glm::vec3 paso = heroe.transform().position() - antes;
  EXPECT_GT(glm::dot(paso, adelante), 1.5f) << "half a second at walking speed";
  sinErrores();
}

// Vornak y Brote: the companion is never the player's; fallen, it leaves a
// body, and holding E by it brings it back.
class VornakYBroteTest : public OpcionDeHeroe {};

TEST_F(VornakYBroteTest, TheCompanionStaysABotAndHoldingEByItsBodyRevivesIt) {
  ASSERT_NE(aparecer("templates/heroes/VornakYBrote.json"), nullptr);
  frames(10);
  GameObject* lider = world().find("Heroe1");
  GameObject* brote = world().find("Heroe2");
  ASSERT_TRUE(lider && brote);
  pulsar("Q");  // the bomb, not a switch: Brote cannot be selected
  frames(5);
  ASSERT_EQ(enModoJugador().size(), 1u);
  EXPECT_EQ(&objetoDe(*enModoJugador().front()), lider);

  auto* revivir = world().findObjectOfType<RevivirIAHandler>();
  ASSERT_NE(revivir, nullptr);
  ASSERT_TRUE(revivir->textoUI);
  brote->getComponent<SaludEntidad>()->RecibirDaño(100000);
  frames(3);
  EXPECT_FALSE(brote->activeSelf());
  GameObject* cuerpo = world().find("CuerpoCaido(Clone)");
  ASSERT_NE(cuerpo, nullptr) << "the body stays where the companion fell";

  lider->transform().setPosition(cuerpo->transform().position() + glm::vec3(1, 0, 0));
  frames(2);
  EXPECT_TRUE(revivir->textoUI->activeInHierarchy()) << "the prompt shows by the body";
  world().service<Input>().keyEvent("E", true);
  frames(60 * 6);
  world().service<Input>().keyEvent("E", false);
  frames(2);
  EXPECT_TRUE(brote->activeSelf());
  EXPECT_FALSE(revivir->textoUI->activeInHierarchy());
  EXPECT_EQ(&objetoDe(*enModoJugador().at(0)), lider);
  sinErrores();
}

// Skrit: the level's hazards hurt its simple player health, which offers the
// revival screen; Return brings the hero back.
class SkritTest : public OpcionDeHeroe {};

TEST_F(SkritTest, TheSimpleHealthOffersTheRevivalScreen) {
  ASSERT_NE(aparecer("templates/heroes/Skrit.json"), nullptr);
  frames(5);
  GameObject* heroe = world().find("Heroe1");
  auto* salud = world().findObjectOfType<SaludJugador>();
  ASSERT_TRUE(heroe && salud);
  salud->RecibirDaño(1000);
  frames(3);
  EXPECT_FALSE(heroe->activeSelf());
  ASSERT_NE(world().findObjectOfType<PantallaRevivir>(), nullptr);
  pulsar("Return");
  frames(2);
  EXPECT_TRUE(heroe->activeSelf());
  EXPECT_EQ(salud->VecesRevivido(), 1);
  EXPECT_EQ(world().findObjectOfType<PantallaRevivir>(), nullptr);
  sinErrores();
}

}  // namespace
}  // namespace savia::test
