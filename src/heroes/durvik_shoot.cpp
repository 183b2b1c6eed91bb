#include "heroes/durvik_shoot.h"

#include "heroes/disparo_heroe.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(DurvikShoot)

void DurvikShoot::start() {
  if (!animator) animator = handleOf(gameObject().getComponent<Animator>());
  rb = handleOf(gameObject().getComponent<RigidBody>());
  if (!rb)
    world().log().error("DurvikShoot necesita un Rigidbody en el mismo objeto para detectar el movimiento: '{0}'",
                        gameObject().name());
  simpleGravity = handleOf(gameObject().getComponent<SimpleGravity>());

  municionActual = municionMaxima;
  ActualizarUI();

  saludEntidad = handleOf(gameObject().getComponent<SaludEntidad>());
  if (SaludEntidad* salud = saludEntidad.get()) salud->OnDañoRecibido.connect(lifeToken(), [this] { ReaccionAlDaño(); });
  if (GameObject* planeo = objetoPlaneo.get()) planeo->setActive(false);
}

// From the hero's position straight down, half the own collider's height
// (nothing without a collider) plus groundCheckDistance.
bool DurvikShoot::RayoSuelo() const {
  float mitadAltura = 0;
  if (const Collider* c = gameObject().getComponent<Collider>()) mitadAltura = c->bounds().extents.y;
  RaycastHit golpe;
  return world().service<PhysicsService>().raycast(transform().position(), {0, -1, 0}, golpe,
                                                   mitadAltura + groundCheckDistance, layerSuelo);
}

void DurvikShoot::update() {
  if (!controlPorJugador || !briselOriginal || !puntoDisparo) return;
  Input& input = world().service<Input>();
  Animator* anim = animator.get();

  // The jump's own frame still counts as grounded; from the next one the
  // forced air time keeps the hero airborne while its feet leave the ground.
  const bool enSuelo = RayoSuelo() && !_forcedAirTime;
  if (enSuelo && input.getKeyDown("Space") && !estaRecargando) Saltar();
  if (anim) anim->setBool(Anim_Jumping, !enSuelo);

  const bool gatillo = input.getMouseButton(0) && municionActual > 0 && !estaRecargando;
  bool seMueve = false;
  if (RigidBody* cuerpo = rb.get()) {
    const glm::vec3 v = cuerpo->velocity();
    seMueve = v.x * v.x + v.z * v.z > kVelocidadCaminar2;
  }
  if (anim) {
    anim->setBool(Anim_IsWalking, seMueve && enSuelo);
    const bool disparando = gatillo && enSuelo;
    anim->setBool(Anim_ShootingMoving, disparando && seMueve);
    anim->setBool(Anim_ShootingIdle, disparando && !seMueve);
  }

  // R with a full magazine does nothing; the reload's frame fires nothing.
  if (!estaRecargando &&
      (municionActual <= 0 || (input.getKeyDown(teclaRecargar.name) && municionActual < municionMaxima))) {
    IniciarRecarga();
    return;
  }
  if (gatillo && world().time().time >= static_cast<double>(tiempoUltimoDisparo) + tiempoEntreDisparos) Disparo();
}

void DurvikShoot::Disparo() {
  const glm::vec3 direccion = direccionDeDisparo(world(), rayoDeApuntado(world(), transform()),
                                                 puntoDisparo->position(), layerObstaculo, distanciaDisparo);
  Disparar(direccion, false);
  municionActual -= 1;
  ActualizarUI();
  tiempoUltimoDisparo = static_cast<float>(world().time().time);
}

void DurvikShoot::Disparar(const glm::vec3& direccionDisparo, bool /*seMueve*/) {
  Transform* boca = puntoDisparo.get();
  if (!briselOriginal || !boca) return;
  lanzarProyectil(world(), briselOriginal, boca->position(), direccionDisparo);
  reproducirUnaAlAzar(world(), audiosDisparo, volumenDisparo);
}

void DurvikShoot::ActualizarUI() {
  mostrarMunicion(textoMunicion.get(), imagenMunicion.get(), municionActual);
}

void DurvikShoot::SetControlJugador(bool esJugador) {
  controlPorJugador = esJugador;
  if (!esJugador) {
    if (Animator* anim = animator.get())
      for (std::string_view p : {Anim_Gliding, Anim_ShootingIdle, Anim_ShootingMoving, Anim_Jumping, Anim_IsWalking})
        anim->setBool(p, false);
    rutinaAire_.stop();
    // The reload under way still refills the magazine when it ends; the
    // flag goes now so that a bot finds the weapon free.
    estaRecargando = false;
    if (GameObject* planeo = objetoPlaneo.get()) planeo->setActive(false);
  }
  if (GameObject* canvas = canvasJugador.get()) canvas->setActive(esJugador);
}

// Starting again while a reload runs would cut it short: one reload at a time.
void DurvikShoot::IniciarRecarga() {
  if (!estaRecargando) rutinaRecarga_.start(Recargar());
}

// estaRecargando is held by the slot while this runs. The reload lasts as
// long as the shot interval.
Routine DurvikShoot::Recargar() {
  if (Animator* anim = animator.get()) anim->setTrigger(Anim_Recargar);
  reproducirUnaAlAzar(world(), audiosRecarga, volumenRecarga);
  reproducirVoz(*this, audioClipsRecargaExtra, volumenExtra, kEstiloVoz);
  co_await seconds(tiempoEntreDisparos);
  municionActual = municionMaxima;
  ActualizarUI();
  curarPorRecarga(saludEntidad.get(), objetoDia, cantidadCuracionPorRecarga, intentosCuracionRestantes);
}

// Every hit plays a hit voice, with no random chance.
void DurvikShoot::ReaccionAlDaño() {
  reaccionarAlGolpe(*this, animator.get(), true, 1, audioClipsDañoExtra, volumenExtra, kEstiloVoz);
  intentosCuracionRestantes = intentosTrasGolpe(objetoDia, intentosCuracionMaximos);
}

// The body leaves the ground at fuerzaSalto, as the other heroes do.
void DurvikShoot::Saltar() {
  if (SimpleGravity* gravedad = simpleGravity.get()) {
    gravedad->SetVelocidadY(fuerzaSalto);
  } else if (RigidBody* cuerpo = rb.get()) {
    glm::vec3 v = cuerpo->velocity();
    v.y = fuerzaSalto;
    cuerpo->setVelocity(v);
  }
  if (Animator* anim = animator.get()) anim->setBool(Anim_Jumping, true);
  rutinaAire_.start(RutinaTiempoAereo());
  reproducirVoz(*this, audioClipsSaltoExtra, volumenExtra, kEstiloVoz);
}

// _forcedAirTime is held by the slot while this runs.
Routine DurvikShoot::RutinaTiempoAereo() { co_await seconds(forcedAirDuration); }

}  // namespace savia
