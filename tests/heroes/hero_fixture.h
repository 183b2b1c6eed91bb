#pragma once
// A Vornak hero built from code the way a hero template lays it out: body,
// ground check, health, movement, animator and shooter, with its sticks, its
// projectile template, the daytime object and a main camera.
#include "combat/combat_fixture.h"
#include "heroes/vornak_shoot.h"
#include "platform/animation/animator.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "player/player_movement.h"

namespace savia::test {

// Every parameter the hero controllers set, on a single idle state (no
// transition consumes the triggers, so tests can read them).
Asset<AnimatorController> controladorHeroe();

struct Heroe {
  GameObject* objeto = nullptr;
  VornakShoot* shoot = nullptr;
  SaludEntidad* salud = nullptr;
  SimpleGravity* gravedad = nullptr;
  PlayerMovement* movimiento = nullptr;
  Animator* anim = nullptr;
  RigidBody* rb = nullptr;
  GameObject* boca = nullptr;
  UiJoystick* stickDisparo = nullptr;
  UiJoystick* stickMovimiento = nullptr;
  GameObject* dia = nullptr;
  GameObject* planeo = nullptr;
  GameObject* canvas = nullptr;
};

class HeroTest : public CombatTest {
 public:
  void SetUp() override;
  // A hero standing on the ground at `posicion` (ground made on first call).
  Heroe heroe(const glm::vec3& posicion = {0, 0, 0}, bool jugador = true);
  // The main camera, at (0, 1.5, -5) looking along +Z.
  Camera& camara() { return *camara_; }
  int proyectiles() { return vivos("Brisel(Clone)"); }
  void pulsar(const char* tecla) { world().service<Input>().keyEvent(tecla, true); }
  void soltar(const char* tecla) { world().service<Input>().keyEvent(tecla, false); }

  GameObject* plantilla = nullptr;

 private:
  Camera* camara_ = nullptr;
  bool suelo_ = false;
};

}  // namespace savia::test
