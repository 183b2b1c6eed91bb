#pragma once
#include <glm/glm.hpp>

#include <string>

#include "platform/animation/animator.h"
#include "platform/engine.h"

namespace savia {

class Collider;

// The brawler plant: keeps facing the nearest zombie within arm's reach and
// hits it at a fixed rhythm.
class Whapkin : public Component {
  SAVIA_COMPONENT(Whapkin)
 public:
  SAVIA_FIELD(float, rango) = 1.5f;
  SAVIA_FIELD(int, danio) = 20;
  SAVIA_FIELD(float, tiempoEntreGolpes) = 0.39f;
  SAVIA_FIELD(LayerMask, capaDeZombies);
  SAVIA_FIELD(Handle<Animator>, animator);
  SAVIA_FIELD(std::string, animIdle) = "Idle";
  SAVIA_FIELD(std::string, animAtaque) = "Ataque";

  Collider* objetivo() const { return objetivoActual.get(); }

  void update() override;
  // Hurts both kinds of health found on the collider's object or its ancestors.
  void AplicarDanoAObjetivo(Collider* targetCollider);

 private:
  SAVIA_STATE(float, temporizadorGolpe) = 0;
  SAVIA_STATE(glm::vec3, direccionUltimoZombie){0};
  SAVIA_STATE(bool, atacando) = false;
  SAVIA_STATE(Handle<Collider>, objetivoActual);
};

}  // namespace savia
