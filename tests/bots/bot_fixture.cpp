#include "bots/bot_fixture.h"

namespace savia::test {

SAVIA_REGISTER(DisparoContado)

std::vector<double>& DisparoContado::tiempos() {
  static std::vector<double> t;
  return t;
}

void BotTest::SetUp() {
  CombatTest::SetUp();
  DisparoContado::tiempos().clear();
  GameObject& suelo = world().createObject("Patio");
  suelo.addComponent<NavWalkable>().size = {80, 0, 80};
  jugador = &world().createObject("Jugador");
  jugador->transform().setPosition({8, 0, 0});
  plantilla = &plantillaBrisel();
  plantilla->addComponent<DisparoContado>();
}

GameObject& BotTest::zombi(const std::string& nombre, const glm::vec3& pos, glm::vec3 cuerpo) {
  GameObject& z = world().createDetached(nombre);
  z.setLayer(kCapaZombies);
  z.transform().setPosition(pos);
  z.addComponent<ZombieContador>().saludMaxima = 1000000;
  auto& esfera = z.addComponent<SphereCollider>();
  esfera.radius = 0.6f;
  esfera.center = cuerpo;
  world().enter(z);
  return z;
}

}  // namespace savia::test
