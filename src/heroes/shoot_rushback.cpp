/*
 * Runs a hero's charged, heat-limited gun along with its jump, glide and sounds. Each update first
 * cools a locked gun, then reads the ground state, and under player control turns the fire stick
 * into charge, heat and shots before settling the glide. Charge, heat and lock are shared fields
 * that a bot may write too, so the cooling step runs for both kinds of control. Routines time the
 * sound fade and the forced air time, and their slots hold the matching flags.
 */
#include "heroes/shoot_rushback.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "heroes/disparo_heroe.h"
#include "heroes/planeo_heroe.h"
#include "heroes/icono_cooldown.h"
#include "platform/render/camera.h"

namespace savia {

SAVIA_REGISTER(ShootRushback)

namespace {

// Timers add frame times; this keeps a sum that lands a rounding error short
// of its goal from costing a whole frame.
constexpr float kTolerancia = static_cast<float>(kTimeEpsilon);

// One axis beyond the threshold is enough, in either direction. A missing stick counts as not
// pushed.
bool empujado(const Handle<UiJoystick>& stick, float umbral) {
  const UiJoystick* j = stick.get();
  return j && (std::abs(j->horizontal()) > umbral || std::abs(j->vertical()) > umbral);
}

void mostrar(const Handle<UiText>& texto, bool visible) {
  if (UiText* t = texto.get()) t->gameObject().setActive(visible);
}

void mostrar(const Handle<GameObject>& objeto, bool visible) {
  if (GameObject* o = objeto.get()) o->setActive(visible);
}

}  // namespace

void ShootRushback::start() {
  animator = handleOf(gameObject().getComponent<Animator>());
  simpleGravity = handleOf(gameObject().getComponent<SimpleGravity>());
  if (!audiosDisparo.empty()) {
    shootingAudioSource = audiosDisparo.front();
    if (AudioSource* fuente = shootingAudioSource.get()) {
      // The loop starts muted; IniciarSonidoDisparo sets the real volume on a press.
      fuente->loop = true;
      fuente->volume = 0;
    }
  }
  ActualizarUI();
  saludEntidad = handleOf(gameObject().getComponent<SaludEntidad>());
  if (SaludEntidad* salud = saludEntidad.get()) salud->OnDañoRecibido.connect(lifeToken(), [this] { ReaccionAlDaño(); });
  mostrar(objetoPlaneo, false);
  // This comes after the component lookups because bot control clears animator bools through the
  // handle found above.
  SetControlJugador(controlPorJugador);
}

void ShootRushback::onDisable() {
  // A hidden hero's sources stop: the loop must start afresh on the next press.
  rutinaFade_.stop();
  isShootingSoundPlaying = false;
}

void ShootRushback::update() {
  SimpleGravity* gravedad = simpleGravity.get();
  if (!briselOriginal || !puntoDisparo || !cameraLookInput || !gravedad) {
    // Without these the gun is inert, the cooldown included: say so once.
    if (!avisoFaltantes_) {
      avisoFaltantes_ = true;
      world().log().error("ShootRushback en \"{0}\": falta {1}; el arma no funciona", gameObject().path(),
                          !briselOriginal ? "briselOriginal"
                          : !puntoDisparo ? "puntoDisparo"
                          : !cameraLookInput ? "cameraLookInput"
                                             : "SimpleGravity");
    }
    return;
  }
  Animator* anim = animator.get();
  Input& input = world().service<Input>();

  // Cooling comes before the trigger is read, so in the frame the lock ends a held stick already
  // begins the new charge.
  if (isOverheated) PasoEnfriamiento();

  // During the forced air time the hero counts as airborne even if the ground check still touches,
  // which keeps puedeSaltar from being restored right after a jump.
  const bool enSuelo = gravedad->EstaEnSuelo() && !_forcedAirTime;
  if (enSuelo) puedeSaltar = true;
  if (anim) anim->setBool(Anim_Saltando, !enSuelo);

  if (controlPorJugador) {
    const bool gatillo = empujado(joystickDisparo, kUmbralStickDisparo);
    const bool seMueve = empujado(joystickSecundario, kUmbralStickMovimiento);
    const bool disparando = gatillo && !estaPlaneando && !isOverheated;
    if (disparando) {
      PasoCargaYCalor(seMueve);
      IniciarSonidoDisparo();
    } else {
      if (!isOverheated) ResetChargingAndHeating();
      SetAnimacionDisparo(false, seMueve);
      if (isShootingSoundPlaying && !isShootingSoundFading) FadeOutShootingSound();
    }
    // The test uses the raw trigger, so holding the fire stick suppresses the walk animation even
    // while the gun is locked or the hero glides.
    if (anim) anim->setBool(Anim_Caminando, enSuelo && seMueve && !gatillo);

    const double ahora = world().time().time;
    // The charge flag is read after the heat step: the frame that completes the charge may already
    // fire, and the frame that overheats fires nothing because Sobrecalentar has cleared it.
    if (disparando && canShootContinuously && ahora >= static_cast<double>(tiempoUltimoDisparo) - kTimeEpsilon) {
      ApuntarYDisparar();
      // The next shot is timed from this frame, with no catching up. At 0.04 s per frame and an
      // interval of 0.1, shots fall 0.12 s apart.
      tiempoUltimoDisparo = static_cast<float>(ahora) + tiempoEntreDisparos;
    }
  }

  const bool deseo = controlPorJugador && permitirPlaneo && gravedad->GetVelocidadY() < kUmbralCaidaPlaneo &&
                     !enSuelo && input.getKey("Space");
  PasoPlaneo(deseo, enSuelo);
}

void ShootRushback::PasoEnfriamiento() {
  cooldownTimer -= world().time().deltaTime;
  if (UiText* texto = heatProgressText.get()) {
    texto->text = fmt::format("COOLING: {:.1f}", cooldownTimer);
    texto->color = kColorEnfriando;
  }
  if (cooldownTimer <= kTolerancia) {
    isOverheated = false;
    currentHeat = 0;
    mostrar(objetoCalentado, false);
    mostrar(heatProgressText, false);
  }
}

// A heat of 2.5 with a limit of 5 gives 0.5. The result is not clamped, so it can pass 1 in the
// frame that reaches the limit.
float ShootRushback::FraccionCalor() const { return maxHeatTime > 0 ? currentHeat / maxHeatTime : 1.f; }

// Charge and heat never grow in the same frame. From cold, with a charge of 1.5 and a limit of 5,
// a held trigger streams from about 1.5 s and locks at about 6.5 s.
void ShootRushback::PasoCargaYCalor(bool seMueve) {
  SetAnimacionDisparo(true, seMueve);
  const float dt = world().time().deltaTime;
  if (!canShootContinuously) {
    isCharging = true;
    currentChargeTime += dt;
    if (UiText* texto = chargeCountdownText.get()) {
      texto->gameObject().setActive(true);
      texto->text = fmt::format("{:.1f}", chargeDurationToShoot - currentChargeTime);
    }
    if (currentChargeTime >= chargeDurationToShoot - kTolerancia) {
      canShootContinuously = true;
      mostrar(chargeCountdownText, false);
    }
    return;
  }

  currentHeat += dt;
  const float fraccion = FraccionCalor();
  if (UiText* texto = heatProgressText.get()) {
    texto->gameObject().setActive(true);
    texto->text = fmt::format("OVERHEAT: {:.0f}%", fraccion * 100);
    texto->color = mezclarColor(kColorCalorBajo, kColorCalorAlto, fraccion);
  }
  if (currentHeat >= maxHeatTime - kTolerancia) Sobrecalentar();
}

void ShootRushback::Sobrecalentar() {
  isOverheated = true;
  currentHeat = std::clamp(currentHeat, 0.f, std::max(0.f, maxHeatTime));  // a limit below 0 leaves no negative heat
  cooldownTimer = cooldownTime;
  // The charge is spent too: after the lock the gun starts idle, and a held
  // trigger charges again before the stream resumes.
  canShootContinuously = false;
  isCharging = false;
  currentChargeTime = 0;
  mostrar(objetoCalentado, true);
  FadeOutShootingSound();
}

// Cooling is one frame's worth per call: at 1.5 per second a heat of 3 takes 2 seconds to clear. A
// locked gun keeps its heat here, as PasoEnfriamiento zeroes it when the lock ends.
void ShootRushback::ResetChargingAndHeating() {
  isCharging = false;
  canShootContinuously = false;
  currentChargeTime = 0;
  if (!isOverheated) currentHeat = std::max(0.f, currentHeat - kEnfriamientoPorSegundo * world().time().deltaTime);
  mostrar(chargeCountdownText, false);
  if (!isOverheated && currentHeat <= 0) mostrar(heatProgressText, false);
}

// A press during the fade-out brings the loop back at full volume at once.
void ShootRushback::IniciarSonidoDisparo() {
  AudioSource* fuente = shootingAudioSource.get();
  if (!fuente || (isShootingSoundPlaying && !isShootingSoundFading)) return;
  // Ending a running fade clears both sound flags, so the playing flag must be raised after this
  // call.
  rutinaFade_.stop();
  fuente->volume = volumenDisparo;
  // A loop caught in mid-fade is still playing and only needs its volume back; a new play is for a
  // source that has stopped.
  if (!fuente->isPlaying()) fuente->play();
  isShootingSoundPlaying = true;
}

void ShootRushback::FadeOutShootingSound() { rutinaFade_.start(RutinaFade()); }

// isShootingSoundFading and isShootingSoundPlaying are held by the slot while
// this runs and both clear when it ends.
Routine ShootRushback::RutinaFade() {
  AudioSource* fuente = shootingAudioSource.get();
  // Fading from the current volume keeps a restarted fade from jumping up: a loop already down to
  // 0.4 goes from 0.4 to 0.
  const float desde = fuente ? fuente->volume : 0.f;
  float t = 0;
  // With a duration of 0 or less the loop is skipped and the source stops at once. Its volume then
  // stays as it was, which is harmless as the next press sets it again.
  while (t < fadeDuration) {
    co_await nextFrame();
    t += world().time().deltaTime;
    const float avance = fadeDuration > 0 ? std::clamp(t / fadeDuration, 0.f, 1.f) : 1.f;
    // The handle is looked up again after every wait, since the source may have gone in the
    // meantime.
    if (AudioSource* f = shootingAudioSource.get()) f->volume = desde + (0 - desde) * avance;
  }
  if (AudioSource* f = shootingAudioSource.get()) f->stop();
}

// Aims along the centre of the view, but the direction is worked out with the muzzle position
// because the projectile starts there. puntoDisparo must be valid here; update has checked it.
void ShootRushback::ApuntarYDisparar() {
  const Camera* propia = cameraLookInput ? cameraLookInput->gameObject().getComponent<Camera>() : nullptr;
  const Ray rayo = propia ? rayoCentroDeVista(*propia) : rayoDeApuntado(world(), transform());
  Disparar(direccionDeDisparo(world(), rayo, puntoDisparo->position(), layerObstaculo, distanciaDisparo), false);
}

// Touches neither heat, charge nor the next shot time, so whoever calls it directly has to keep
// those limits.
void ShootRushback::Disparar(const glm::vec3& direccionDisparo, bool /*seMueve*/) {
  if (Transform* boca = puntoDisparo.get()) lanzarProyectil(world(), briselOriginal, boca->position(), direccionDisparo);
  if (estaPlaneando)
    if (Animator* anim = animator.get()) anim->setTrigger(Anim_DispararPlaneo);
}

void ShootRushback::SetAnimacionDisparo(bool shooting, bool isMoving) {
  Animator* anim = animator.get();
  if (!anim) return;
  if (shooting && !isOverheated && !estaPlaneando) {
    anim->setBool(Anim_DisparandoMovimiento, isMoving);
    anim->setBool(Anim_DisparandoQuieto, !isMoving);
    anim->setBool(Anim_Caminando, false);
  } else {
    anim->setBool(Anim_DisparandoQuieto, false);
    anim->setBool(Anim_DisparandoMovimiento, false);
  }
}

void ShootRushback::ActualizarUI() {
  if (UiText* texto = textoMunicion.get()) texto->text = isOverheated ? "OVERHEAT" : "READY";
}

// Handing over to a bot drops the charge but not an overheat, so switching control cannot be used
// to skip the lock.
void ShootRushback::SetControlJugador(bool esJugador) {
  controlPorJugador = esJugador;
  if (!esJugador) {
    ResetChargingAndHeating();
    if (Animator* anim = animator.get()) {
      anim->setBool(Anim_Planeando, false);
      anim->setBool(Anim_Saltando, false);
      anim->setBool(Anim_Caminando, false);
    }
    // A bot never glides: a glide left running would keep gravity off.
    if (estaPlaneando) TerminarPlaneo();
  }
  mostrar(canvasJugador, esJugador);
}

void ShootRushback::BotonSaltar() {
  SimpleGravity* gravedad = simpleGravity.get();
  if (controlPorJugador && gravedad && gravedad->EstaEnSuelo() && !_forcedAirTime && puedeSaltar && !estaPlaneando)
    Saltar();
}

void ShootRushback::Saltar() {
  // The speed is set, not added, so the jump height does not depend on the speed before it.
  if (SimpleGravity* gravedad = simpleGravity.get()) gravedad->SetVelocidadY(fuerzaSalto);
  puedeSaltar = false;
  if (Animator* anim = animator.get()) anim->setBool(Anim_Saltando, true);
  rutinaAire_.start(RutinaTiempoAereo());
  reproducirVoz(*this, audioClipsSaltoExtra, volumenExtra, kEstiloVoz);
}

// _forcedAirTime is held by the slot while this runs: the feet may still be
// inside the ground check right after the jump.
Routine ShootRushback::RutinaTiempoAereo() { co_await seconds(forcedAirDuration); }

void ShootRushback::PasoPlaneo(bool deseo, bool enSuelo) {
  SimpleGravity* gravedad = simpleGravity.get();
  if (deseo) {
    if (!estaPlaneando) IniciarPlaneo();
    // Written again each frame to hold the fall at a steady speed for as long as the glide is
    // wanted.
    if (gravedad) gravedad->SetVelocidadY(velocidadCaidaPlaneo);
  } else if (estaPlaneando && (enSuelo || !world().service<Input>().getKey("Space"))) {
    TerminarPlaneo();
  }
}

void ShootRushback::IniciarPlaneo() {
  estaPlaneando = true;
  aplicarPlaneo(true, simpleGravity.get(), animator.get(), objetoPlaneo.get());
}

void ShootRushback::TerminarPlaneo() {
  estaPlaneando = false;
  aplicarPlaneo(false, simpleGravity.get(), animator.get(), objetoPlaneo.get());
}

void ShootRushback::ReaccionAlDaño() {
  reaccionarAlGolpe(*this, animator.get(), !estaPlaneando, probabilidadSonidoDaño, audioClipsDañoExtra, volumenExtra,
                    kEstiloVoz);
}

}  // namespace savia
