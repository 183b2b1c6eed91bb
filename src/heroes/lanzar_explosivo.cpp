/*
 * Turns a bomb template into a moving body: the template and exit point are checked first, then
 * the clone is made, activated and given its physics settings before it is pushed.
 */
#include "heroes/lanzar_explosivo.h"

#include "platform/physics/physics.h"

namespace savia {

namespace {
constexpr float kGiroAleatorio = 3;
constexpr float kAmortiguacionLineal = 2;
}  // namespace

GameObject* lanzarExplosivo(Component& lanzador, const Template& bomba, Transform* salida, const glm::vec3& direccion,
                            float fuerza, std::optional<float> amortiguacionAngular) {
  World& world = lanzador.world();
  if (!bomba || !salida) {
    world.log().error("{0} en \"{1}\": no se puede lanzar, falta {2}", lanzador.type().name, lanzador.gameObject().path(),
                      !bomba ? "la plantilla de la bomba" : "el punto de salida");
    return nullptr;
  }
  GameObject* clon = world.instantiate(bomba, salida->position(), glm::quat(1, 0, 0, 0));
  if (!clon) return nullptr;
  clon->setActive(true);

  RigidBody* cuerpo = clon->getComponent<RigidBody>();
  // A template with its own body keeps it, but gravity, mass and linear drag are overwritten
  // either way.
  if (!cuerpo) cuerpo = &clon->addComponent<RigidBody>();
  cuerpo->useGravity = true;
  cuerpo->mass = 1;
  cuerpo->drag = kAmortiguacionLineal;
  if (amortiguacionAngular) cuerpo->angularDrag = *amortiguacionAngular;
  // VelocityChange ignores mass, so a unit `direccion` with `fuerza` 10 adds 10 units per second.
  cuerpo->addForce(direccion * fuerza, ForceMode::VelocityChange);
  cuerpo->addTorque(world.random().insideUnitSphere() * kGiroAleatorio, ForceMode::VelocityChange);
  return clon;
}

}  // namespace savia
