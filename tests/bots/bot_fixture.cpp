/*
 * Builds the yard, the bodies and the zombies that the bot tests share. SetUp prepares the ground
 * and a projectile template carrying a shot counter; the body builders return objects still
 * outside the world, so a test can add its bot before entering them, while zombies enter at once.
 * Shots are recorded in lists shared by the whole process.
 */
#include "bots/bot_fixture.h"

namespace savia::test {

SAVIA_REGISTER(DisparoContado)

std::vector<double>& DisparoContado::tiempos() {
  // A function-local static outlives each test and its world, which is why SetUp has to empty both
  // lists.
  static std::vector<double> t;
  return t;
}

std::vector<glm::vec3>& DisparoContado::direcciones() {
  static std::vector<glm::vec3> d;
  return d;
}

void BotTest::SetUp() {
  CombatTest::SetUp();
  DisparoContado::tiempos().clear();
  DisparoContado::direcciones().clear();
  GameObject& suelo = world().createObject("Patio");
  suelo.addComponent<NavWalkable>().size = {80, 0, 80};
  jugador = &world().createObject("Jugador");
  jugador->transform().setPosition({8, 0, 0});
  plantilla = &plantillaBrisel();
  plantilla->addComponent<DisparoContado>();
}

Asset<AnimatorController> controladorBot() {
  static const char* kTexto = R"({
    "parameters": [
      {"name": "isWalking", "type": "bool"}, {"name": "isSaltando", "type": "bool"},
      {"name": "isPlaneando", "type": "bool"}, {"name": "isDisparandoQuieto", "type": "bool"},
      {"name": "isDisparandoMovimiento", "type": "bool"},
      {"name": "Recargar", "type": "trigger"}, {"name": "RecibirDaño", "type": "trigger"},
      {"name": "DispararPlaneo", "type": "trigger"}, {"name": "DispararMovimiento", "type": "trigger"},
      {"name": "DispararQuieto", "type": "trigger"}
    ],
    "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]
  })";
  std::string error;
  Asset<AnimatorController> a;
  // Parsed anew on each call, so bodies share no controller. A parse error fails the test with its
  // text but does not stop it.
  a.value = AnimatorController::parse(kTexto, "bot_prueba.json", error);
  a.path = "bot_prueba.json";
  EXPECT_TRUE(a) << error;
  return a;
}

CuerpoBot BotTest::cuerpoBot(const std::string& nombre, const glm::vec3& pos, int capa, bool conAgente) {
  CuerpoBot c;
  GameObject& o = world().createDetached(nombre);
  o.setLayer(capa);
  o.transform().setPosition(pos);
  c.objeto = &o;
  if (conAgente) c.agente = &o.addComponent<NavMeshAgent>();
  c.anim = &o.addComponent<Animator>();
  c.anim->setController(controladorBot());
  GameObject& boca = world().createDetached("Boca");
  // The parent is set first, so the offset that follows is relative to the body: at (2, 0, 3),
  // unturned, the muzzle is at (2, 1.5, 3.8).
  boca.transform().setParent(&o.transform(), false);
  boca.transform().setLocalPosition({0, 1.5f, 0.8f});
  c.boca = &boca.transform();
  return c;
}

VornakDeBot BotTest::vornakDeBot(const std::string& nombre, const glm::vec3& pos, int capa, bool conAgente) {
  VornakDeBot v;
  // Assigns only the base part of v; the shooter and the bomb are filled in below.
  static_cast<CuerpoBot&>(v) = cuerpoBot(nombre, pos, capa, conAgente);
  v.shoot = &v.objeto->addComponent<VornakShoot>();
  v.shoot->puntoDisparo = v.boca->handle();
  v.shoot->briselOriginal.object = plantilla->handle();
  // Eight frames of kDtBot, an exact number, so shots fall on known frames.
  v.shoot->tiempoEntreDisparos = 0.25f;
  v.shoot->animator = handleOf(v.anim);
  v.quibber = &v.objeto->addComponent<QuibberBomb>();
  return v;
}

GameObject& BotTest::zombi(const std::string& nombre, const glm::vec3& pos, glm::vec3 cuerpo) {
  GameObject& z = world().createDetached(nombre);
  z.setLayer(kCapaZombies);
  z.transform().setPosition(pos);
  // Enough health to outlast the shooting, so targets do not die in mid-test.
  z.addComponent<ZombieContador>().saludMaxima = 1000000;
  auto& esfera = z.addComponent<SphereCollider>();
  esfera.radius = 0.6f;
  esfera.center = cuerpo;
  // Entered last, when layer, position and collider are set.
  world().enter(z);
  return z;
}

}  // namespace savia::test
