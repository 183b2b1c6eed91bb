/*
 * Builds the objects the combat tests act on and launches projectiles from a template. The
 * builders create a detached object, set its layer, position, components and fields, and enter it
 * into the world last, so whatever entering sets off meets a finished object. disparar takes the
 * inactive template from plantillaBrisel, clones it, switches the clone on and gives it its
 * direction.
 */
#include "combat/combat_fixture.h"

#include <vector>

namespace savia::test {

SAVIA_REGISTER(ReaccionContada)

Asset<AudioClip> clipDePrueba(const std::string& nombre, float segundos) {
  // At 1000 samples per second in mono, one sample is one millisecond: 0.25 s gives 250. The cast
  // drops any fraction, and segundos must not be negative because the count becomes an unsigned
  // size.
  const int muestras = static_cast<int>(segundos * 1000);
  Asset<AudioClip> a;
  a.value = AudioClip::fromSamples(nombre, 1000, 1, std::vector<std::int16_t>(static_cast<std::size_t>(muestras), 0));
  a.path = nombre;
  return a;
}

GameObject& CombatTest::zombie(const std::string& nombre, const glm::vec3& posicion, int salud, float radio) {
  GameObject& z = world().createDetached(nombre);
  z.setLayer(kCapaZombies);
  z.transform().setPosition(posicion);
  z.addComponent<ZombieContador>().saludMaxima = salud;
  z.addComponent<ReaccionContada>();
  z.addComponent<SphereCollider>().radius = radio;
  world().enter(z);
  return z;
}

GameObject& CombatTest::amigo(const std::string& nombre, const glm::vec3& posicion, float salud, bool destruirAlMorir) {
  GameObject& a = world().createDetached(nombre);
  a.setLayer(kCapaAliados);
  a.transform().setPosition(posicion);
  auto& s = a.addComponent<SaludEntidad>();
  // Current health is set as well as the maximum, so a hit before the first frame starts from full
  // health.
  s.saludMaxima = salud;
  s.saludActual = salud;
  s.destruirAlMorir = destruirAlMorir;
  a.addComponent<SphereCollider>().radius = 0.5f;
  world().enter(a);
  return a;
}

GameObject& CombatTest::obstaculo(const std::string& nombre, const glm::vec3& posicion, const glm::vec3& tamano, int capa,
                                  bool trigger) {
  GameObject& o = world().createDetached(nombre);
  o.setLayer(capa);
  o.transform().setPosition(posicion);
  auto& c = o.addComponent<BoxCollider>();
  c.size = tamano;
  c.isTrigger = trigger;
  world().enter(o);
  return o;
}

GameObject& CombatTest::cuerpo(const std::string& nombre, const glm::vec3& posicion, bool conGravedad) {
  GameObject& c = world().createDetached(nombre);
  c.setLayer(kCapaJugador);
  c.transform().setPosition(posicion);
  c.addComponent<RigidBody>();
  auto& capsula = c.addComponent<CapsuleCollider>();
  capsula.center = {0, 1, 0};
  capsula.radius = 0.5f;
  capsula.height = 2;
  GameObject& pies = world().createDetached("Pies");
  // Pies gets no offset, so it marks the capsule's bottom: centre 1 minus half of height 2 is 0.
  pies.transform().setParent(&c.transform(), false);
  if (conGravedad) {
    auto& g = c.addComponent<SimpleGravity>();
    g.layerSuelo = LayerMask::of(kCapaSuelo);
    g.feetPosition = Handle<Transform>(&pies.transform(), pies.lifeToken());
  }
  world().enter(c);
  return c;
}

// Centre -0.5 plus half the thickness of 1 puts the top at 0.
GameObject& CombatTest::suelo() { return obstaculo("Suelo", {0, -0.5f, 0}, {200, 1, 200}, kCapaSuelo); }

GameObject& CombatTest::plantillaBrisel(const std::string& nombre) {
  GameObject& p = world().createDetached(nombre);
  // Switched off before it enters, so the template itself does not fly.
  p.setActive(false);
  auto& b = p.addComponent<BriselPorCentro>();
  b.layerZombies = LayerMask::of(kCapaZombies);
  b.layerObstaculos = LayerMask::of(kCapaObstaculo);
  b.layerCurables = LayerMask::of(kCapaAliados);
  world().enter(p);
  return p;
}

BriselPorCentro& CombatTest::disparar(GameObject& plantilla, const glm::vec3& desde, const glm::vec3& direccion) {
  GameObject& clon = world().instantiate(plantilla, desde, glm::quat(1, 0, 0, 0));
  clon.setActive(true);
  auto* b = clon.getComponent<BriselPorCentro>();
  b->InicializarDireccion(direccion);
  return *b;
}

}  // namespace savia::test
