/*
 * Launches a hero upwards from a button or a direct call and tracks two separate conditions, being
 * in the air and cooling down. Lanzar sets both; update clears the first on landing and the second
 * when time is up, and a new launch needs both clear. The physics step adds the heavier fall in
 * between, and two routines time the thruster and the ready flash.
 */
#include "heroes/rocket_jump_ability.h"

#include <algorithm>

#include "heroes/icono_cooldown.h"
#include "platform/physics/physics_service.h"

namespace savia {

SAVIA_REGISTER(RocketJumpAbility)

void RocketJumpAbility::start() {
  rb = handleOf(gameObject().getComponent<RigidBody>());
  if (UiButton* boton = botonRocketJump.get())
    boton->onClick.addListener(lifeToken(), [this] { IntentarSaltoCohete(); });
  if (!rb) {
    world().log().error("RocketJumpAbility: no se encontró el Rigidbody en el objeto {0}", gameObject().name());
    setEnabled(false);
    return;
  }
  if (GameObject* propulsor = objetoPropulsor.get()) propulsor->setActive(false);
  if (UiImage* icono = iconoHabilidad.get()) icono->color = Color::white();
  gravedadBase = world().service<PhysicsService>().gravity().y;
}

bool RocketJumpAbility::IntentarSaltoCohete() {
  // A disabled ability (no body) stays deaf to its button.
  if (!enabled() || !rb || estaEnElAire || estaEnCooldown) return false;
  Lanzar();
  return true;
}

void RocketJumpAbility::Lanzar() {
  estaEnElAire = true;
  estaEnCooldown = true;
  tiempoListoParaUsar = static_cast<float>(world().time().time) + tiempoCooldown;
  if (UiButton* boton = botonRocketJump.get()) boton->interactable = false;
  if (UiImage* icono = iconoHabilidad.get()) icono->color = colorCooldownStart;

  RigidBody& cuerpo = *rb;
  glm::vec3 v = cuerpo.velocity();
  // Dropping the vertical speed first makes each launch equally strong: a hero falling at 6 still
  // gets the full velocidadSubida, and sideways speed is kept.
  v.y = 0;
  cuerpo.setVelocity(v);
  cuerpo.addForce({0, velocidadSubida, 0}, ForceMode::VelocityChange);

  if (Animator* anim = jugadorAnimator.get()) anim->setTrigger(animacionTriggerName);
  if (objetoPropulsor) propulsor_.start(RutinaPropulsor());
}

Routine RocketJumpAbility::RutinaPropulsor() {
  if (GameObject* propulsor = objetoPropulsor.get()) propulsor->setActive(true);
  co_await seconds(duracionPropulsor);
  if (GameObject* propulsor = objetoPropulsor.get()) propulsor->setActive(false);
}

// The heavier fall is applied once per physics step: added per frame it
// would pile up between steps and depend on the frame rate. The mass factor
// is kept on top of the acceleration, so heavier heroes fall harder.
void RocketJumpAbility::fixedUpdate() {
  RigidBody* cuerpo = rb.get();
  if (!estaEnElAire || !cuerpo || cuerpo->velocity().y >= 0) return;
  // Normal gravity already acts, so only the part above 1 is added. With factor 2.5, gravity -10
  // and mass 1 this gives 1.5 * -10 = -15.
  const float extra = (factorGravedadCaida - 1) * gravedadBase * cuerpo->mass;
  cuerpo->addForce({0, extra, 0}, ForceMode::Acceleration);
}

bool RocketJumpAbility::HaySueloDebajo() {
  RaycastHit hit;
  const glm::vec3 origen = transform().position() + glm::vec3(0, kAlturaRayoSuelo, 0);
  // From 0.1 above the position, a ray 0.3 long finds ground down to 0.2 below it.
  return world().service<PhysicsService>().raycast(origen, {0, -1, 0}, hit, kLargoRayoSuelo);
}

void RocketJumpAbility::update() {
  RigidBody* cuerpo = rb.get();
  // The speed test keeps ground still in reach during take-off from counting as a landing while
  // the hero rises.
  if (estaEnElAire && cuerpo && cuerpo->velocity().y <= kVelocidadAterrizaje && HaySueloDebajo())
    estaEnElAire = false;

  if (!estaEnCooldown) return;
  const float restante = tiempoListoParaUsar - static_cast<float>(world().time().time);
  if (restante <= 0) {
    // This does not wait for the landing: the button may light up in mid-air, and
    // IntentarSaltoCohete then still refuses.
    estaEnCooldown = false;
    if (UiButton* boton = botonRocketJump.get()) boton->interactable = true;
    if (iconoHabilidad) destello_.start(RutinaDestello());
  } else if (UiImage* icono = iconoHabilidad.get()) {
    // With a cooldown of 5 and 2 seconds left, the blend is 1 - 2/5 = 0.6 of the way to white.
    const float fraccion = tiempoCooldown > 0 ? 1 - restante / tiempoCooldown : 1.f;
    icono->color = mezclarColor(colorCooldownStart, Color::white(), fraccion);
  }
}

Routine RocketJumpAbility::RutinaDestello() {
  if (UiImage* icono = iconoHabilidad.get()) icono->color = colorReadyFlash;
  co_await seconds(kDuracionDestello);
  if (UiImage* icono = iconoHabilidad.get()) icono->color = Color::white();
}

}  // namespace savia
