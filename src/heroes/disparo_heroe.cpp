/*
 * Turns the view into a shot in two steps: the aiming ray finds the target point, then the
 * direction is taken from the muzzle to that point, so the projectile heads for what the view
 * centre shows even though muzzle and camera stand apart. lanzarProyectil then spawns the clone
 * along that direction.
 */
#include "heroes/disparo_heroe.h"

#include <cmath>
#include <string>

#include "combat/brisel_por_centro.h"
#include "combat/normalizar.h"
#include "platform/physics/physics.h"

namespace savia {

Ray rayoCentroDeVista(const Camera& camara) { return camara.viewportPointToRay({0.5f, 0.5f, 0}); }

Ray rayoDeApuntado(World& world, const Transform& heroe) {
  if (Camera* camara = Camera::main(world)) return rayoCentroDeVista(*camara);
  return Ray{heroe.position(), heroe.forward()};
}

glm::vec3 direccionDeDisparo(World& world, const Ray& rayo, const glm::vec3& boca, LayerMask layerObstaculo,
                             float distancia) {
  RaycastHit golpe;
  // The complement turns the excluded layers into the set to hit: bits 0100 leave every layer
  // except the third.
  const LayerMask mascara{~layerObstaculo.bits};
  if (world.service<PhysicsService>().raycast(rayo, golpe, distancia, mascara, QueryTriggers::Ignore))
    return normalizarOCero(golpe.point - boca);
  return rayo.direction;
}

glm::quat rotacionHacia(const glm::vec3& direccion) {
  const glm::vec3 d = normalizarOCero(direccion);
  // A zero vector gives no direction to look along, so it must leave before quatLookAtLH, which
  // expects a unit vector.
  if (d == glm::vec3(0)) return glm::quat(1, 0, 0, 0);
  // Straight up or down the usual up axis gives no roll: take another one.
  const glm::vec3 arriba = std::abs(d.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The left-handed form turns +z onto d: (0, 0, 1) gives the identity.
  return glm::quatLookAtLH(d, arriba);
}

GameObject* lanzarProyectil(World& world, const Template& plantilla, const glm::vec3& boca, const glm::vec3& direccion) {
  if (!plantilla) return nullptr;
  GameObject* proyectil = world.instantiate(plantilla, boca, rotacionHacia(direccion));
  if (!proyectil) return nullptr;
  proyectil->setActive(true);
  if (auto* brisel = proyectil->getComponent<BriselPorCentro>()) brisel->InicializarDireccion(direccion);
  return proyectil;
}

void mostrarMunicion(UiText* texto, GameObject* icono, int municion) {
  if (texto) texto->text = std::to_string(municion);
  if (icono) icono->setActive(true);
}

}  // namespace savia
