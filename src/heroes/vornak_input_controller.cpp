/*
 * Runs a hero from touch sticks, on-screen buttons and two keys: shooting, reloading, jumping and
 * gliding. awake finds the components, start fills the magazine and hooks the damage reaction, and
 * update polls the input, going from the ground test to firing, reload, jump and glide. The reload
 * and the forced air time are routines whose slots hold estaRecargando and _forcedAirTime, and
 * those flags gate the other actions. Under bot control update stops after the jumping animation.
 */
#include "heroes/vornak_input_controller.h"

#include <cmath>

#include "heroes/disparo_heroe.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(VornakInputController)

namespace {

constexpr float kUmbralStickDisparo = 0.0001f;
constexpr float kUmbralStickMovimiento = 0.01f;
constexpr float kUmbralCaidaPlaneo = -0.1f;

bool empujado(const UiJoystick* stick, float umbral) {
  return stick && (std::abs(stick->horizontal()) > umbral || std::abs(stick->vertical()) > umbral);
}

}  // namespace

void VornakInputController::awake() {
  if (!animator) animator = handleOf(gameObject().getComponent<Animator>());
  simpleGravity = handleOf(gameObject().getComponent<SimpleGravity>());
  saludEntidad = handleOf(gameObject().getComponent<SaludEntidad>());
  camaraPrincipal = handleOf(Camera::main(world()));
}

// The control mode is left as the level has it: the bot or the switching
// manager applies it.
void VornakInputController::start() {
  municionActual = municionMaxima;
  ActualizarUI();
  if (SaludEntidad* salud = saludEntidad.get()) salud->OnDañoRecibido.connect(lifeToken(), [this] { ReaccionAlDaño(); });
  if (GameObject* planeo = objetoPlaneo.get()) planeo->setActive(false);
}

// The ray starts 0.1 above the position and runs down half the collider's height plus
// groundCheckDistance. With a half height of 1 and the default 0.2 it is 1.2 long, so it reaches
// 1.1 below the position.
bool VornakInputController::RayoSuelo() const {
  float mediaAltura = kMediaAlturaSinCollider;
  if (const Collider* collider = gameObject().getComponent<Collider>()) mediaAltura = collider->bounds().extents.y;
  const Ray rayo{transform().position() + glm::vec3(0, kAlturaRayoSuelo, 0), glm::vec3(0, -1, 0)};
  RaycastHit golpe;
  return world().service<PhysicsService>().raycast(rayo, golpe, mediaAltura + groundCheckDistance, layerSuelo);
}

bool VornakInputController::EnSuelo() const { return RayoSuelo() && !_forcedAirTime; }

void VornakInputController::update() {
  // The lookup is repeated while the handle is empty, so a main camera that appears after awake is
  // still picked up.
  if (!camaraPrincipal) camaraPrincipal = handleOf(Camera::main(world()));
  if (!puntoDisparo || !simpleGravity) return;
  Input& input = world().service<Input>();
  Animator* anim = animator.get();

  const bool enSuelo = EnSuelo();
  if (anim) anim->setBool(Anim_Jumping, !enSuelo);
  if (!controlPorJugador) return;

  const bool gatillo = empujado(joystickDisparo.get(), kUmbralStickDisparo);
  const bool seMueve = empujado(joystickSecundario.get(), kUmbralStickMovimiento);
  if (anim) {
    anim->setBool(Anim_IsWalking, seMueve && !gatillo && enSuelo);
    // The two shooting flags exclude each other: with the trigger held on the ground, moving picks
    // one and standing still the other. Walking is off in both cases, because it requires the
    // trigger to be released.
    const bool disparando = enSuelo && gatillo && !estaRecargando;
    anim->setBool(Anim_ShootingMoving, disparando && seMueve);
    anim->setBool(Anim_ShootingIdle, disparando && !seMueve);
  }

  // With the default interval of 1.5, a shot at 10.0 allows the next one at 11.5. Firing comes
  // before the reload check, so the shot that empties the magazine also starts the reload in the
  // same update.
  if (gatillo && municionActual > 0 && !estaRecargando &&
      world().time().time >= static_cast<double>(tiempoUltimoDisparo) + tiempoEntreDisparos)
    Disparo();

  // Unlike the Vornak shooter, the key does not reload a full magazine.
  if (!estaRecargando &&
      (municionActual <= 0 || (input.getKeyDown(teclaRecargar.name) && municionActual < municionMaxima)))
    IniciarRecarga();

  if (input.getKeyDown("Space")) BotonSaltar();
  // enSuelo was read before the jump above, so a glide cannot begin in the update that takes off.
  PasoPlaneo(enSuelo);
}

void VornakInputController::Disparo() {
  // Aiming needs the camera's view centre: without one nothing is spent.
  Camera* camara = camaraPrincipal.get();
  if (!camara) return;
  // update has already returned if puntoDisparo is empty, which is why it is used here without a
  // test; a new caller must check it too.
  const glm::vec3 direccion = direccionDeDisparo(world(), rayoCentroDeVista(*camara), puntoDisparo->position(),
                                                 layerObstaculo, distanciaDisparo);
  Disparar(direccion, false);
  municionActual -= 1;
  ActualizarUI();
  tiempoUltimoDisparo = static_cast<float>(world().time().time);
}

void VornakInputController::Disparar(const glm::vec3& direccionDisparo, bool /*seMueve*/) {
  if (!briselOriginal) return;
  if (Transform* boca = puntoDisparo.get()) lanzarProyectil(world(), briselOriginal, boca->position(), direccionDisparo);
  // Only a gliding shot needs a trigger. On the ground the animation follows the shooting flags
  // that update sets.
  if (estaPlaneando)
    if (Animator* anim = animator.get()) anim->setTrigger(Anim_DispararPlaneo);
  reproducirUnaAlAzar(world(), audiosDisparo, volumenDisparo);
}

void VornakInputController::ActualizarUI() {
  if (UiText* texto = textoMunicion.get()) texto->text = std::to_string(municionActual);
  if (GameObject* imagen = imagenMunicion.get()) imagen->setActive(true);
}

void VornakInputController::SetControlJugador(bool esJugador) {
  controlPorJugador = esJugador;
  if (!esJugador)
    if (Animator* anim = animator.get()) {
      anim->setBool(Anim_IsWalking, false);
      anim->setBool(Anim_ShootingIdle, false);
      anim->setBool(Anim_ShootingMoving, false);
      // update goes on writing this flag under bot control, so from its next run it follows the
      // ground test again.
      anim->setBool(Anim_Jumping, false);
    }
  if (GameObject* canvas = canvasJugador.get()) canvas->setActive(esJugador);
  // The glide step runs only under player control: a glide left running
  // would keep gravity off for as long as a bot drives the hero.
  if (!esJugador && estaPlaneando) TerminarPlaneo();
}

void VornakInputController::BotonSaltar() {
  if (controlPorJugador && !estaRecargando && simpleGravity && RayoSuelo() && !_forcedAirTime) Saltar();
}

void VornakInputController::BotonRecargar() { IniciarRecarga(); }

void VornakInputController::IniciarRecarga() {
  // Unlike in VornakShoot, the test sits here and covers the key, the button and the empty
  // magazine alike: a running reload is never started over.
  if (estaRecargando || municionActual >= municionMaxima) return;
  rutinaRecarga_.start(Recargar());
}

// estaRecargando is held by the slot while this runs.
Routine VornakInputController::Recargar() {
  if (Animator* anim = animator.get()) anim->setTrigger(Anim_Recargar);
  reproducirUnaAlAzar(world(), audiosRecarga, volumenRecarga);
  reproducirVoz(*this, audioClipsRecargaExtra, volumenExtra, kEstiloVoz);
  co_await seconds(duracionRecarga);
  // The rounds arrive only after the wait, so a reload cut short by hiding the hero gives neither
  // ammunition nor healing.
  municionActual = municionMaxima;
  ActualizarUI();
  curarPorRecarga(saludEntidad.get(), objetoDia, cantidadCuracionPorRecarga, intentosCuracionRestantes);
}

// Every hit plays a voice (no chance), and the animation plays while gliding too.
void VornakInputController::ReaccionAlDaño() {
  reaccionarAlGolpe(*this, animator.get(), true, 1, audioClipsDañoExtra, volumenExtra, kEstiloVoz);
  // The count starts at 0 and is set anew by each hit; Recargar passes it to curarPorRecarga when
  // a reload completes.
  intentosCuracionRestantes = intentosTrasGolpe(objetoDia, intentosCuracionMaximos);
}

void VornakInputController::Saltar() {
  if (SimpleGravity* gravedad = simpleGravity.get()) gravedad->SetVelocidadY(fuerzaSalto);
  if (Animator* anim = animator.get()) anim->setBool(Anim_IsWalking, false);
  rutinaAire_.start(RutinaTiempoAereo());  // a timer still running starts over
  reproducirVoz(*this, audioClipsSaltoExtra, volumenExtra, kEstiloVoz);
}

// _forcedAirTime is held by the slot while this runs: the ground ray may still
// reach the ground while the hero rises.
Routine VornakInputController::RutinaTiempoAereo() { co_await seconds(forcedAirDuration); }

void VornakInputController::PasoPlaneo(bool enSuelo) {
  SimpleGravity* gravedad = simpleGravity.get();
  if (!gravedad) return;
  const bool espacio = world().service<Input>().getKey("Space");
  // A glide needs a real fall: at a vertical speed of -0.05, near the top of a jump, it does not
  // start, while at -2 with Space held it does. It ends on landing or when Space is released.
  if (!estaPlaneando && controlPorJugador && permitirPlaneo && gravedad->GetVelocidadY() < kUmbralCaidaPlaneo &&
      !enSuelo && espacio)
    IniciarPlaneo();
  else if (estaPlaneando && (enSuelo || !espacio))
    TerminarPlaneo();
  // Tested again after the branches above, so the fixed fall speed applies from the very update
  // that starts the glide and is no longer written in the one that ends it.
  if (estaPlaneando) gravedad->SetVelocidadY(velocidadCaidaPlaneo);
}

void VornakInputController::IniciarPlaneo() {
  // Gravity, the animation flag and the glide object change together with this flag, and
  // TerminarPlaneo must undo each of them.
  estaPlaneando = true;
  if (SimpleGravity* gravedad = simpleGravity.get()) gravedad->DesactivarGravedad();
  if (Animator* anim = animator.get()) anim->setBool(Anim_Gliding, true);
  if (GameObject* planeo = objetoPlaneo.get()) planeo->setActive(true);
}

void VornakInputController::TerminarPlaneo() {
  estaPlaneando = false;
  if (SimpleGravity* gravedad = simpleGravity.get()) gravedad->ActivarGravedad();
  if (Animator* anim = animator.get()) anim->setBool(Anim_Gliding, false);
  if (GameObject* planeo = objetoPlaneo.get()) planeo->setActive(false);
}

}  // namespace savia
