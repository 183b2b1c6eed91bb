/*
 * Drives a hero's weapon, jump and glide for a player or a bot. start gathers the components,
 * fills the magazine and applies the control mode. update then reads the ground state, takes the
 * player's walking and jump input or tries a random bot jump, settles the glide, and only for a
 * player goes on to reload and fire. Bots use Disparar and IniciarRecarga directly. Two routine
 * slots own estaRecargando and _forcedAirTime, which other steps read as gates.
 */
#include "heroes/vornak_shoot.h"

#include <cmath>

#include "heroes/disparo_heroe.h"
#include "heroes/planeo_heroe.h"

namespace savia {

SAVIA_REGISTER(VornakShoot)

namespace {

constexpr float kUmbralStickDisparo = 0.01f;
constexpr float kUmbralCaminar = 0.05f;
constexpr float kUmbralCaidaPlaneo = -0.1f;

}  // namespace

void VornakShoot::start() {
  if (!animator) animator = handleOf(gameObject().getComponent<Animator>());
  simpleGravity = handleOf(gameObject().getComponent<SimpleGravity>());
  playerMovement = handleOf(gameObject().getComponent<PlayerMovement>());

  municionActual = municionMaxima;
  ActualizarUI();

  saludEntidad = handleOf(gameObject().getComponent<SaludEntidad>());
  if (SaludEntidad* salud = saludEntidad.get()) salud->OnDañoRecibido.connect(lifeToken(), [this] { ReaccionAlDaño(); });

  if (GameObject* planeo = objetoPlaneo.get()) planeo->setActive(false);
  // Comes after the lookups because it switches the animator, the PlayerMovement and the canvas to
  // match the mode the level has set.
  SetControlJugador(controlPorJugador);
}

void VornakShoot::update() {
  SimpleGravity* gravedad = simpleGravity.get();
  if (!briselOriginal || !puntoDisparo || !gravedad || !playerMovement) return;
  Input& input = world().service<Input>();
  Animator* anim = animator.get();

  const bool enSuelo = gravedad->EstaEnSuelo() && !_forcedAirTime;
  // Saltar clears this flag, and only an update that counts as grounded outside the forced air
  // time sets it again. BotonSaltar does not test _forcedAirTime itself, so this is what holds
  // back a second jump while the feet are still near the ground.
  if (enSuelo) puedeSaltar = true;
  const float velocidadY = gravedad->GetVelocidadY();

  if (controlPorJugador) {
    if (anim) {
      bool stick = false;
      if (UiJoystick* mover = joystickSecundario.get())
        stick = std::abs(mover->horizontal()) > kUmbralCaminar || std::abs(mover->vertical()) > kUmbralCaminar;
      const bool teclado = std::abs(input.getAxis("Horizontal")) > kUmbralCaminar ||
                           std::abs(input.getAxis("Vertical")) > kUmbralCaminar;
      anim->setBool(Anim_Walking, enSuelo && (stick || teclado) && !estaRecargando && !estaPlaneando);
    }
    if (input.getKeyDown("Space")) BotonSaltar();
  } else {
    SaltoAleatorioIA(enSuelo);
  }

  if (anim) anim->setBool(Anim_Jumping, !enSuelo);

  const bool espacio = input.getKey("Space");
  // Space counts only while held, whereas the button's wish stays on until it is pressed again or
  // a landing ends the glide. A fall at -2 passes the -0.1 threshold; -0.05 near the top of a jump
  // does not.
  const bool planear = controlPorJugador && permitirPlaneo && !enSuelo && velocidadY < kUmbralCaidaPlaneo &&
                       (espacio || deseaPlanearBoton) && !estaRecargando;
  if (planear) {
    if (!estaPlaneando) IniciarPlaneo();
    gravedad->SetVelocidadY(velocidadCaidaPlaneo);
  } else if (estaPlaneando) {
    if (enSuelo) {
      TerminarPlaneo();
      deseaPlanearBoton = false;  // the next glide needs the button again
    } else if (!espacio && !deseaPlanearBoton) {
      TerminarPlaneo();
    }
  }

  // A bot's shots and reloads come from its own calls, so nothing below may run for it.
  if (!controlPorJugador) return;

  // The reload key reloads even with a full magazine; the button does not.
  if (!estaRecargando && !estaPlaneando && (municionActual <= 0 || input.getKeyDown(teclaRecargar.name)))
    IniciarRecarga();

  if (UiJoystick* disparo = joystickDisparo.get()) {
    const bool empujado =
        std::abs(disparo->horizontal()) > kUmbralStickDisparo || std::abs(disparo->vertical()) > kUmbralStickDisparo;
    // With the default interval of 1.5, a shot at 10.0 allows the next at 11.5. The reload check
    // has already run, so a magazine emptied by this shot is noticed by a later update.
    if (empujado && world().time().time >= static_cast<double>(tiempoUltimoDisparo) + tiempoEntreDisparos &&
        municionActual >= 1 && !estaRecargando)
      Disparo();
  }
}

void VornakShoot::Disparo() {
  const glm::vec3 direccion = direccionDeDisparo(world(), rayoDeApuntado(world(), transform()),
                                                 puntoDisparo->position(), layerObstaculo, distanciaDisparo);

  Animator* anim = animator.get();
  // The walking flag was written earlier in this update and picks the moving or the standing
  // trigger. Without an animator the value has no effect.
  Disparar(direccion, anim ? anim->getBool(Anim_Walking) : false);
  municionActual -= 1;
  ActualizarUI();
  tiempoUltimoDisparo = static_cast<float>(world().time().time);
}

// Ammunition, display and shot interval are left to the caller: Disparo handles them for the
// player, and a bot that calls this directly gets none of them.
void VornakShoot::Disparar(const glm::vec3& direccionDisparo, bool seMueve) {
  if (Transform* boca = puntoDisparo.get()) lanzarProyectil(world(), briselOriginal, boca->position(), direccionDisparo);
  // Gliding wins over moving, so a shot in the air uses the glide trigger even when seMueve is
  // true.
  if (Animator* anim = animator.get())
    anim->setTrigger(estaPlaneando ? Anim_DispararPlaneo : seMueve ? Anim_DispararMovimiento : Anim_DispararQuieto);
  reproducirUnaAlAzar(world(), audiosDisparo, volumenDisparo);
}

void VornakShoot::ActualizarUI() {
  mostrarMunicion(textoMunicion.get(), imagenMunicion.get(), municionActual);
}

void VornakShoot::SetControlJugador(bool esJugador) {
  controlPorJugador = esJugador;
  if (!esJugador)
    if (Animator* anim = animator.get()) {
      anim->setBool(Anim_Gliding, false);
      anim->setBool(Anim_Jumping, false);
      anim->setBool(Anim_Walking, false);
    }
  if (PlayerMovement* movimiento = playerMovement.get()) movimiento->setEnabled(esJugador);
  if (GameObject* canvas = canvasJugador.get()) canvas->setActive(esJugador);
  // Ended at once, because with deseaPlanearBoton still set update would keep the glide state
  // until the hero landed.
  if (!esJugador && estaPlaneando) TerminarPlaneo();
}

void VornakShoot::BotonSaltar() {
  SimpleGravity* gravedad = simpleGravity.get();
  if (controlPorJugador && !estaPlaneando && gravedad && gravedad->EstaEnSuelo() && !estaRecargando && puedeSaltar)
    Saltar();
}

void VornakShoot::BotonRecargar() {
  // IniciarRecarga makes no tests of its own, so a full magazine, a running reload and a glide
  // have to be ruled out here.
  if (controlPorJugador && !estaRecargando && municionActual < municionMaxima && !estaPlaneando) IniciarRecarga();
}

void VornakShoot::BotonAlternarPlaneo() {
  // Only records the wish; update decides whether the hero is falling fast enough to glide.
  if (permitirPlaneo) deseaPlanearBoton = !deseaPlanearBoton;
}

// A second call during a reload starts it over (one refill, one heal).
void VornakShoot::IniciarRecarga() { rutinaRecarga_.start(RutinaRecarga()); }

// estaRecargando is held by the slot while this runs.
Routine VornakShoot::RutinaRecarga() {
  if (Animator* anim = animator.get()) anim->setTrigger(Anim_Recargar);
  SonidosRecarga();
  co_await seconds(kDuracionRecarga);
  // Filled after the wait, so a reload that is started over or cut short adds no rounds.
  municionActual = municionMaxima;
  ActualizarUI();
  curarPorRecarga(saludEntidad.get(), objetoDia, cantidadCuracionPorRecarga, intentosCuracionRestantes);
}

void VornakShoot::SonidosRecarga() {
  reproducirUnaAlAzar(world(), audiosRecarga, volumenRecarga);
  reproducirVoz(*this, audioClipsRecargaExtra, volumenExtra, kEstiloVoz);
}

void VornakShoot::ReaccionAlDaño() {
  // A gliding hero skips the hurt animation, and the voice comes by chance, 0.3 by default.
  reaccionarAlGolpe(*this, animator.get(), !estaPlaneando, probabilidadSonidoDano, audioClipsDañoExtra, volumenExtra,
                    kEstiloVoz);
  intentosCuracionRestantes = intentosTrasGolpe(objetoDia, intentosCuracionMaximos);
}

void VornakShoot::Saltar() {
  if (SimpleGravity* gravedad = simpleGravity.get()) gravedad->SetVelocidadY(fuerzaSalto);
  puedeSaltar = false;
  if (Animator* anim = animator.get()) anim->setBool(Anim_Jumping, true);
  rutinaAire_.start(RutinaTiempoAereo());
  reproducirVoz(*this, audioClipsSaltoExtra, volumenExtra, kEstiloVoz);
}

Routine VornakShoot::RutinaTiempoAereo() {
  // _forcedAirTime is held by the slot while this runs: the feet may still be
  // inside the ground check, and the hero must not count as grounded, or a
  // second jump could start at once.
  co_await seconds(forcedAirDuration);
}

void VornakShoot::SaltoAleatorioIA(bool enSuelo) {
  const float ahora = static_cast<float>(world().time().time);
  // With the default cooldown of 4, an attempt at 10 seconds blocks the next until after 14.
  if (ahora <= tiempoUltimoSaltoIA + cooldownSaltoIA) return;
  // One draw per cooldown: the chance is then per attempt, not per frame, and
  // so does not depend on the frame rate.
  tiempoUltimoSaltoIA = ahora;
  // An attempt made in the air is used up as well. Saltar is called directly because BotonSaltar
  // refuses without player control.
  if (world().random().value() < probabilidadSaltoIA && enSuelo) Saltar();
}

void VornakShoot::IniciarPlaneo() {
  estaPlaneando = true;
  aplicarPlaneo(true, simpleGravity.get(), animator.get(), objetoPlaneo.get());
}

void VornakShoot::TerminarPlaneo() {
  estaPlaneando = false;
  aplicarPlaneo(false, simpleGravity.get(), animator.get(), objetoPlaneo.get());
}

}  // namespace savia
