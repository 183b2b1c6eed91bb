// The battle with a player: an input script (tests/data/e2e/jugador.json)
// drives the controlled hero of the real zone 1 scene, and the state dump
// between its steps shows what the hero did.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "bots/vornak_ia.h"
#include "heroes/quibber_bomb.h"
#include "e2e/e2e_support.h"
#include "app/dump.h"
#include "platform/data/asset_store.h"
#include "platform/data/template.h"
#include "platform/engine.h"
#include "zombies/zombie_movement.h"

namespace savia::e2e {
namespace {

using nlohmann::json;

constexpr float kDt = 1.f / 30.f;
constexpr long kPortada = 60;  // frames under the zone's loading cover

// Zone 1's player side is the default team, spawned at "Aparicion": its
// heroes, HUDs, far cameras and manager live under the clone's root.
const std::string kEquipo = "Equipo(Clone)/";
std::string nombreDe(const std::string& path) { return path.substr(path.rfind('/') + 1); }
std::string hudDe(const std::string& heroe) { return kEquipo + "HUD_" + nombreDe(heroe); }
// Heroe2's far camera is CamaraCol2.
std::string camaraLejanaDe(const std::string& heroe) { return kEquipo + "CamaraCol" + nombreDe(heroe).substr(5); }

glm::vec3 vec(const json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

glm::vec3 plano(glm::vec3 v) {
  v.y = 0;
  return glm::length(v) > 1e-5f ? glm::normalize(v) : glm::vec3(0);
}

class ControlledHeroTest : public E2eTest {
 public:
  void SetUp() override {
    E2eTest::SetUp();
    WorldOptions o;
    o.assetsDir = SAVIA_ASSETS_DIR;
    o.prefsDir = dir() / "prefs";
    o.seed = 1;
    world_ = std::make_unique<World>(o);
    world_->log().setConsole(false);
    ASSERT_TRUE(world_->service<SceneService>().loadSceneNow("Zona1"));
    InputScriptResult script = loadInputScript(fs::path(SAVIA_TEST_DATA_DIR) / "e2e" / "jugador.json");
    ASSERT_TRUE(script.errors.empty()) << script.errors.front();
    world_->service<Input>().setScript(std::move(script.events));
  }
  void TearDown() override {
    world_.reset();
    E2eTest::TearDown();
  }

  World& world() { return *world_; }
  // Runs up to and including that frame of the battle, counted from the end
  // of the zone's 2 s loading cover (the script's frames count from the start).
  void hasta(long frame) {
    while (world_->time().frameCount < kPortada + frame) world_->step(kDt);
  }
  json estado() { return dumpWorld(*world_); }

  static std::string jugadorActual(const json& d) {
    const json* gestor = objeto(d, kEquipo + "GestorJugadores");
    return gestor ? componente(*gestor, "JugadorManager")->at("state")["jugadorActual"].get<std::string>() : "";
  }
  // Tuning and run-time state of one component, side by side.
  static json campos(const json& d, const std::string& path, const std::string& type) {
    const json* o = objeto(d, path);
    const json* c = o ? componente(*o, type) : nullptr;
    if (!c) return json::object();
    json todos = c->at("fields");
    todos.update(c->at("state"));
    return todos;
  }
  static bool habilitado(const json& d, const std::string& path, const std::string& type) {
    const json* o = objeto(d, path);
    const json* c = o ? componente(*o, type) : nullptr;
    return c && c->at("enabled").get<bool>();
  }
  static glm::vec3 posicion(const json& d, const std::string& path) {
    const json* o = objeto(d, path);
    return o ? vec(o->at("position")) : glm::vec3(0);
  }

  std::unique_ptr<World> world_;
};

TEST_F(ControlledHeroTest, TheKeysWalkJumpFireReloadSwitchGlideThrowAndPause) {
  hasta(5);
  json d = estado();
  const std::string heroe = jugadorActual(d);
  ASSERT_FALSE(heroe.empty());
  std::vector<std::string> otros;
  for (const std::string& h : conComponente(d, "VornakShoot")) {
    EXPECT_EQ(campos(d, h, "VornakShoot")["controlPorJugador"], h == heroe) << h;
    EXPECT_EQ(habilitado(d, h, "PlayerMovement"), h == heroe) << h;
    if (h != heroe) otros.push_back(h);
  }
  ASSERT_EQ(otros.size(), 2u);
  // The bots of the other heroes stand still, so nobody walks into the
  // controlled hero's way or shoots its target.
  for (const std::string& h : otros) world().find(h)->getComponent<VornakIA>()->setEnabled(false);

  // Walking: forwards with W, to the right with D, both relative to the
  // camera the hero is seen through.
  Transform& camara = world().find(heroe + "/Camara")->transform();
  const glm::vec3 adelante = plano(camara.forward()), derecha = plano(camara.right());
  const glm::vec3 p0 = posicion(d, heroe);
  hasta(26);
  const glm::vec3 p1 = posicion(estado(), heroe);
  const glm::vec3 paso1 = p1 - p0;
  EXPECT_GT(glm::length(glm::vec2(paso1.x, paso1.z)), 2.0f) << "0.6 s at 5 m/s";
  EXPECT_GT(glm::dot(plano(paso1), adelante), 0.95f);
  hasta(47);
  const glm::vec3 paso2 = posicion(estado(), heroe) - p1;
  EXPECT_GT(glm::length(glm::vec2(paso2.x, paso2.z)), 1.5f) << "0.5 s at 5 m/s";
  EXPECT_GT(glm::dot(plano(paso2), derecha), 0.95f);

  // Jumping with Space.
  hasta(59);
  const float suelo = posicion(estado(), heroe).y;
  hasta(66);
  EXPECT_GT(posicion(estado(), heroe).y, suelo + 0.5f) << "0.2 s after a 7 m/s jump";

  // Firing: a zombie stands on the crosshair's line; with the mouse taken
  // (locked cursor), the fire stick, held by the left button, spends seeds
  // and the zombie's counter falls.
  hasta(85);
  const glm::vec3 mira = camara.position() + plano(camara.forward()) * 9.f;
  std::vector<std::string> errores;
  GameObject* prototipo = world().service<AssetStore>().loadTemplate("templates/zombies/Zombie.json", errores);
  ASSERT_TRUE(prototipo) << (errores.empty() ? "" : errores.front());
  Template plantilla{prototipo->handle(), "templates/zombies/Zombie.json", true};
  GameObject* zombi = world().instantiate(plantilla, {mira.x, 0, mira.z}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(zombi);
  zombi->setName("Blanco");
  zombi->getComponent<ZombieMovement>()->setEnabled(false);
  zombi->getComponent<NavMeshAgent>()->setEnabled(false);
  hasta(89);
  d = estado();
  const int municion = campos(d, heroe, "VornakShoot")["municionActual"];
  const int saludZombi = campos(d, "Blanco", "ZombieContador")["salud"];
  EXPECT_EQ(municion, 8);
  EXPECT_EQ(saludZombi, 50);
  hasta(125);
  d = estado();
  EXPECT_LT(campos(d, heroe, "VornakShoot")["municionActual"].get<int>(), municion);
  EXPECT_LT(campos(d, "Blanco", "ZombieContador")["salud"].get<int>(), saludZombi);

  // Reloading with R: 1.5 s later the magazine is full again.
  hasta(130);
  EXPECT_EQ(campos(estado(), heroe, "VornakShoot")["estaRecargando"], true);
  hasta(130 + 47);
  d = estado();
  EXPECT_EQ(campos(d, heroe, "VornakShoot")["estaRecargando"], false);
  EXPECT_EQ(campos(d, heroe, "VornakShoot")["municionActual"], 8);

  // Q hands control to another hero: its shooter, movement, camera and
  // interface are the player's now, and the first hero's bot takes over.
  hasta(190);
  d = estado();
  const std::string nuevo = jugadorActual(d);
  EXPECT_NE(nuevo, heroe);
  EXPECT_NE(std::find(otros.begin(), otros.end(), nuevo), otros.end());
  EXPECT_EQ(campos(d, nuevo, "VornakShoot")["controlPorJugador"], true);
  EXPECT_EQ(campos(d, heroe, "VornakShoot")["controlPorJugador"], false);
  EXPECT_EQ(campos(d, heroe, "VornakIA")["activa"], true);
  EXPECT_TRUE(habilitado(d, nuevo, "PlayerMovement"));
  EXPECT_FALSE(habilitado(d, heroe, "PlayerMovement"));
  EXPECT_TRUE(habilitado(d, nuevo + "/Camara", "Camera"));
  EXPECT_FALSE(habilitado(d, heroe + "/Camara", "Camera"));
  EXPECT_EQ(objeto(d, hudDe(nuevo))->at("activeSelf"), true);
  EXPECT_EQ(objeto(d, hudDe(heroe))->at("activeSelf"), false);

  // Tab switches to the hero's other camera.
  hasta(200);
  d = estado();
  EXPECT_EQ(campos(d, kEquipo + "GestorJugadores", "JugadorManager")["usandoCamaraSecundaria"], true);
  EXPECT_TRUE(habilitado(d, camaraLejanaDe(nuevo), "Camera"));
  EXPECT_FALSE(habilitado(d, nuevo + "/Camara", "Camera"));

  // F toggles the glide, G throws the hero's bomb, Escape pauses the game.
  EXPECT_EQ(campos(d, nuevo, "VornakShoot")["deseaPlanearBoton"], false);
  hasta(205);
  EXPECT_EQ(campos(estado(), nuevo, "VornakShoot")["deseaPlanearBoton"], true);
  EXPECT_TRUE(conComponente(estado(), "QuibberExplosion").empty() && conComponente(estado(), "SkritExplosion").empty());
  hasta(210);
  d = estado();
  const std::string bomba = world().find(nuevo)->getComponent<QuibberBomb>() ? "QuibberBomb" : "SkritExplode";
  EXPECT_EQ(campos(d, nuevo, bomba)["enCooldown"], true) << bomba;
  EXPECT_EQ(conComponente(d, bomba == "QuibberBomb" ? "QuibberExplosion" : "SkritExplosion").size(), 1u)
      << "one bomb with its fuse";
  hasta(220);
  // The zone's settings and pause panel is what Escape opens.
  const GameObject* panel = world().find("Ajustes/PanelAjustes", true);
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->activeInHierarchy()) << "paused";
  EXPECT_EQ(world().timeScale(), 0.f);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, ""), 0);
}

// The same script through the game binary: --input and --dump see the walk
// and the switch of hero at the end of the run.
TEST_F(ControlledHeroTest, TheScriptAndTheDumpWorkThroughTheCommandLine) {
  const fs::path guion = fs::path(SAVIA_TEST_DATA_DIR) / "e2e" / "jugador.json";
  auto correr = [&](const std::string& frames, const std::string& nombre) {
    const fs::path dump = dir() / nombre;
    RunResult r = run({"--headless", "--scene", "Zona1", "--seed", "1", "--dt", "0.0333333", "--frames", frames,
                       "--input", guion.string(), "--dump", dump.string()});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out.find("[ERROR]"), std::string::npos) << r.out.substr(0, 2000);
    return json::parse(slurp(dump));
  };
  const json antes = correr(std::to_string(kPortada + 5), "antes.json");
  const json despues = correr(std::to_string(kPortada + 192), "despues.json");
  const std::string heroe = jugadorActual(antes);
  ASSERT_FALSE(heroe.empty());
  EXPECT_GT(glm::length(posicion(despues, heroe) - posicion(antes, heroe)), 2.0f) << "the hero walked";
  EXPECT_NE(jugadorActual(despues), heroe) << "Q switched hero";
}

}  // namespace
}  // namespace savia::e2e
