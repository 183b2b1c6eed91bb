#pragma once
// A Vornak hero built from code the way a hero template lays it out: body,
// ground check, health, movement, animator and shooter, with its sticks, its
// projectile template, the daytime object and a main camera.
#include <string>

#include "combat/combat_fixture.h"
#include "heroes/vornak_shoot.h"
#include "platform/animation/animator.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "player/player_movement.h"

namespace savia::test {

// Every parameter any hero controller sets, on a single idle state (no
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

 protected:
  // The body every hero test starts from (the ground made on first use): a
  // body named `nombre` at `posicion` with its rigid body and gravity, health
  // kept at death, an animator with `controlador`, and a "UI" canvas holding
  // both sticks and "CanvasJugador". H is any hero record with those members.
  // Returns the "UI" object, for the hero's own interface.
  template <class H>
  GameObject& montarCuerpo(H& h, const std::string& nombre, const glm::vec3& posicion,
                           Asset<AnimatorController> controlador) {
    if (!suelo_) {
      suelo();
      suelo_ = true;
    }
    h.objeto = &cuerpo(nombre, posicion);
    GameObject& o = *h.objeto;
    h.rb = o.getComponent<RigidBody>();
    h.gravedad = o.getComponent<SimpleGravity>();
    h.salud = &o.addComponent<SaludEntidad>();
    h.salud->destruirAlMorir = false;
    h.anim = &o.addComponent<Animator>();
    h.anim->setController(std::move(controlador));
    GameObject& ui = world().createObject("UI");
    ui.addComponent<UiCanvas>();
    h.stickDisparo = &world().createObject("StickDisparo", &ui.transform()).addComponent<UiJoystick>();
    h.stickMovimiento = &world().createObject("StickMovimiento", &ui.transform()).addComponent<UiJoystick>();
    h.canvas = &world().createObject("CanvasJugador", &ui.transform());
    return ui;
  }

 private:
  Camera* camara_ = nullptr;
  bool suelo_ = false;
};

}  // namespace savia::test
