#include "plants/glimmas_curativos.h"

#include "combat/damage.h"
#include "combat/salud_entidad.h"
#include "plants/geometria_planta.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(GlimmasCurativos)

void GlimmasCurativos::update() {
  if (Transform* jugador = objetivoActual.get()) {
    MoverHaciaJugador(*jugador);
    return;
  }
  BuscarJugadorCercano();
}

void GlimmasCurativos::BuscarJugadorCercano() {
  // The first hero the query lists, not the nearest; the orb sets off next frame.
  Collider* primero = nullptr;
  if (world().service<PhysicsService>().overlapSphere(transform().position(), rangoDeteccion, &primero, 1,
                                                      capaJugadores) > 0)
    objetivoActual = primero->transform().handle();
}

void GlimmasCurativos::MoverHaciaJugador(const Transform& jugador) {
  transform().setPosition(
      moverHacia(transform().position(), jugador.position(), velocidadMovimiento * world().time().deltaTime));
}

void GlimmasCurativos::onTriggerEnter(Collider& otro) {
  if (gameObject().isDestroyed()) return;  // already used up in this step
  // Only a health on the touched collider's own object counts.
  SaludEntidad* salud = otro.gameObject().getComponent<SaludEntidad>();
  if (!salud) return;
  healAndRedraw(*salud, cantidadCuracion);
  SonarCuracion();
  world().destroy(gameObject());
}

void GlimmasCurativos::SonarCuracion() {
  const AudioClip* clip = sonidoCuracion.get();
  if (!clip) return;
  // On an object of its own, so the sound outlives the orb.
  GameObject& sonido = world().createObject(std::string(kNombreAudio));
  sonido.transform().setPosition(transform().position());
  AudioSource& fuente = sonido.addComponent<AudioSource>();
  fuente.clip = sonidoCuracion;
  fuente.play();
  fuente.volume = 1;
  world().destroy(sonido, clip->length());
}

}  // namespace savia
