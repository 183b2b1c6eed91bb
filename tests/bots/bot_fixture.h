#pragma once
// A walkable 80 x 80 yard at the origin for the bots, zombies to put on it,
// and a projectile template that counts every shot fired from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heroes/hero_fixture.h"
#include "heroes/quibber_bomb.h"
#include "heroes/vornak_shoot.h"
#include "platform/navigation/navigation.h"

namespace savia::test {

// Exact in binary, so shot times are known.
inline constexpr float kDtBot = 1.f / 32.f;

// On the projectile template: every clone that comes to life is one shot,
// fired at that time along its forward axis.
class DisparoContado : public Component {
  SAVIA_COMPONENT(DisparoContado)
 public:
  static std::vector<double>& tiempos();
  static std::vector<glm::vec3>& direcciones();
  void onEnable() override {
    tiempos().push_back(world().time().time);
    direcciones().push_back(transform().forward());
  }
};

// Every parameter the bots and the heroes they drive set, on one idle state.
Asset<AnimatorController> controladorBot();

// A hero body for a bot, kept out of the world until the test has added its
// hero components and bot: `world().enter(*objeto)` then wakes it whole.
struct CuerpoBot {
  GameObject* objeto = nullptr;
  NavMeshAgent* agente = nullptr;  // null when made without one
  Animator* anim = nullptr;
  Transform* boca = nullptr;       // the muzzle, 1.5 up and 0.8 ahead
};

// A Vornak as the Vornak bots drive it: shooter (muzzle, the counted
// projectile, 0.25 s between shots, the body's animator) and its bomb.
struct VornakDeBot : CuerpoBot {
  VornakShoot* shoot = nullptr;
  QuibberBomb* quibber = nullptr;
};

inline float horizontal(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

class BotTest : public CombatTest {
 public:
  void SetUp() override;
  void frames(int n, float dt = kDtBot) { CombatTest::frames(n, dt); }
  double ahora() { return world().time().time; }
  // A zombie standing at `pos` whose body (the sphere it is hit on) is 1.5
  // above its feet, where the companion aims.
  GameObject& zombi(const std::string& nombre, const glm::vec3& pos, glm::vec3 cuerpo = {0, 1.5f, 0});
  GameObject& muro(const glm::vec3& centro, const glm::vec3& tam) { return obstaculo("Muro", centro, tam); }
  int disparos() { return static_cast<int>(DisparoContado::tiempos().size()); }
  // A body on `capa` at `pos` facing +Z, with an agent when `conAgente`.
  CuerpoBot cuerpoBot(const std::string& nombre, const glm::vec3& pos, int capa, bool conAgente = true);
  VornakDeBot vornakDeBot(const std::string& nombre, const glm::vec3& pos, int capa, bool conAgente = true);

  GameObject* jugador = nullptr;  // at (8, 0, 0), no collider
  GameObject* plantilla = nullptr;
};

}  // namespace savia::test
