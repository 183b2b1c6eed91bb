#pragma once
// The cast of the placed-plant tests: plant templates with their health, a
// test animator controller with the plants' states, and log checks.
#include <glm/glm.hpp>

#include <string>

#include "combat/combat_fixture.h"
#include "platform/animation/animator.h"

namespace savia::test {

constexpr int kCapaPlantas = 11;

// Parameter "isShooting" and the states "Idle", "Aplastar" and "Ataque".
Asset<AnimatorController> controladorPlantas();

class PlantsTest : public CombatTest {
 public:
  // An inactive template on the plants layer with a health that is
  // destroyed at death and a sphere collider.
  GameObject& plantillaPlanta(const std::string& nombre);
  static Template plantilla(GameObject& objeto) { return Template{objeto.handle(), "", false}; }
  Animator& animadorEn(GameObject& objeto);
  // The misuse line of a health removed behind its back.
  int erroresCriticos() const { return world_->log().countCaptured(LogLevel::Error, "ERROR CRÍTICO"); }
  int avisos(std::string_view texto) const { return world_->log().countCaptured(LogLevel::Warning, texto); }
  // Advances until `listo` holds or `segundos` of frames pass; the game time
  // spent, or a negative value when it never held.
  template <class F>
  float hasta(F listo, float segundos, float dt) {
    const float inicio = world().time().time;
    for (float t = 0; t <= segundos; t += dt) {
      if (listo()) return world().time().time - inicio;
      world().step(dt);
    }
    return -1;
  }
};

}  // namespace savia::test
