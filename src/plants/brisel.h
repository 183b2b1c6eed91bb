#pragma once
#include <glm/glm.hpp>

#include "platform/engine.h"

namespace savia {

class Collider;

// The turret plant's projectile: flies straight at where its target stood
// when it was fired and hurts the first thing on a target layer that has a
// health or a hit reaction. Carries a trigger volume.
class Brisel : public Component {
  SAVIA_COMPONENT(Brisel)
 public:
  static constexpr float kDuracionEfecto = 2;
  static constexpr float kDistanciaMinima = 0.00001f;  // closer than this to the target: no direction

  SAVIA_FIELD(float, velocidad) = 10;
  SAVIA_FIELD(int, danio) = 10;
  SAVIA_FIELD(Template, efectoImpacto);
  SAVIA_FIELD(LayerMask, layerObjetivos);
  SAVIA_FIELD(float, tiempoMaximoVida) = 2;

  // Sets the flight direction towards `objetivo` (or along the projectile's
  // own forward without one). Called once, right after cloning.
  void Inicializar(const Transform* objetivo);
  const glm::vec3& direccionDeVuelo() const { return direccion; }

  void update() override;
  void onTriggerEnter(Collider& otro) override;

 private:
  void EfectoDeImpacto();

  SAVIA_STATE(glm::vec3, direccion){0};
  SAVIA_STATE(float, tiempoVida) = 0;
};

}  // namespace savia
