#pragma once
#include <glm/glm.hpp>

#include "combat/normalizar.h"
#include "platform/engine.h"

namespace savia {

class Collider;

// The projectile the hero weapons fire. It flies straight, tests each frame's
// stretch of flight with a ray and, on the first contact, hurts (or heals)
// what it hit and what stands around the point, then goes.
class BriselPorCentro : public Component {
  SAVIA_COMPONENT(BriselPorCentro)
 public:
  static constexpr float kDuracionEfecto = 2;

  SAVIA_FIELD(float, velocidad) = 20;
  SAVIA_FIELD(float, distanciaMaxima) = 50;
  SAVIA_FIELD(int, danioDirecto) = 10;
  SAVIA_FIELD(int, danioMedio) = 6;
  SAVIA_FIELD(int, danioMinimo) = 3;
  SAVIA_FIELD(float, radioExplosion) = 5;
  SAVIA_FIELD(bool, activarCuracion) = false;
  SAVIA_FIELD(float, cantidadCuracionImpacto) = 15;
  SAVIA_FIELD(float, cantidadCuracionArea) = 8;
  SAVIA_FIELD(float, radioCuracion) = 5;
  SAVIA_FIELD(bool, puedeDanarSaludEntidad) = false;
  SAVIA_FIELD(LayerMask, layerZombies);
  SAVIA_FIELD(LayerMask, layerObstaculos);
  SAVIA_FIELD(LayerMask, layerCurables);
  SAVIA_FIELD(Template, efectoImpacto);
  SAVIA_FIELD(glm::vec3, direccionMovimiento){0};
  SAVIA_FIELD(float, distanciaRecorrida) = 0;

  // Called once by the shooter right after cloning the template.
  void InicializarDireccion(const glm::vec3& direccion);

  // Area damage for a collider whose object stands `distancia` from the point.
  int DanioPorDistancia(float distancia) const;

  void update() override;

 private:
  void Impactar(GameObject& golpeado, const glm::vec3& punto);
  void DanioEnArea(GameObject& golpeado, const glm::vec3& punto);
  void CuracionEnArea(GameObject& golpeado, const glm::vec3& punto);
  void EfectoDeImpacto(const glm::vec3& punto);
};

}  // namespace savia
