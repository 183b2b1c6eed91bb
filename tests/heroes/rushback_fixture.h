#pragma once
// A Rushback hero built from code the way its template lays it out: body,
// feet-pivot ground check, health, animator, the overheating gun with its
// sticks, texts and loop sound, and the rocket jump on the same body.
#include "heroes/hero_fixture.h"
#include "heroes/rocket_jump_ability.h"
#include "heroes/shoot_rushback.h"
#include "player/camera_look_input.h"

namespace savia::test {

struct Rushback {
  GameObject* objeto = nullptr;
  ShootRushback* shoot = nullptr;
  RocketJumpAbility* cohete = nullptr;
  SaludEntidad* salud = nullptr;
  SimpleGravity* gravedad = nullptr;
  RigidBody* rb = nullptr;
  Animator* anim = nullptr;
  GameObject* boca = nullptr;
  UiJoystick* stickDisparo = nullptr;
  UiJoystick* stickMovimiento = nullptr;
  UiText* textoCalor = nullptr;
  UiText* textoCarga = nullptr;
  UiText* textoMunicion = nullptr;
  GameObject* calentado = nullptr;
  GameObject* planeo = nullptr;
  GameObject* canvas = nullptr;
  AudioSource* bucle = nullptr;
  UiButton* botonCohete = nullptr;
  UiImage* iconoCohete = nullptr;
  GameObject* propulsor = nullptr;
};

class RushbackTest : public HeroTest {
 public:
  // A Rushback standing on the ground at `posicion` (ground made on first call).
  Rushback rushback(const glm::vec3& posicion = {0, 0, 0});
  // Runs frames of `dt` until `pred` holds (at most `max`); false when it never did.
  template <class P>
  bool hasta(P pred, float dt, int max = 2000) {
    for (int i = 0; i < max; ++i) {
      if (pred()) return true;
      frames(1, dt);
    }
    return pred();
  }

 private:
};

}  // namespace savia::test
