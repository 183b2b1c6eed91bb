#pragma once
// Aiming and firing as every hero weapon does it: along the line from the
// view centre, from the weapon's muzzle, with a cloned projectile.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/ray.h"
#include "platform/ui/ui.h"

namespace savia {

// The ray from `camara` through the centre of its view (viewport (0.5, 0.5)).
Ray rayoCentroDeVista(const Camera& camara);
// The aiming ray: from the scene's main camera through the view centre, or
// from `heroe` along its forward direction when there is no main camera.
Ray rayoDeApuntado(World& world, const Transform& heroe);
// The shot direction from the muzzle at `boca` for the aim `rayo`: the ray is
// cast up to `distancia` against every layer except `layerObstaculo`, trigger
// colliders ignored; on a hit, the unit vector from `boca` to the hit point
// (zero when they are within kLargoMinimoDireccion); otherwise the ray's own
// direction.
glm::vec3 direccionDeDisparo(World& world, const Ray& rayo, const glm::vec3& boca, LayerMask layerObstaculo,
                             float distancia);

// The rotation that looks along `direccion` (identity for a zero vector).
glm::quat rotacionHacia(const glm::vec3& direccion);
// Clones `plantilla` at `boca` turned to look along `direccion`, activates it
// and, if it carries a BriselPorCentro, hands it the direction. Null without
// a template or when the clone could not be made.
GameObject* lanzarProyectil(World& world, const Template& plantilla, const glm::vec3& boca, const glm::vec3& direccion);

// The ammunition display of a magazine weapon: `texto` (if set) shows
// `municion` in plain decimal and `icono` (if set) is shown.
void mostrarMunicion(UiText* texto, GameObject* icono, int municion);

}  // namespace savia
