/*
 * Takes one hero through a down state that ends in revival or loss. A damage event that finds no
 * health left hides the hero, puts up marker, countdown and button, and sets estaEnPostMuerte.
 * From then on update runs two timers: one towards loss, one towards revival while somebody stands
 * near. The button and the second timer both end in RevivirJugador, whereas expiry is finished
 * inside update. Nothing happens before start has connected the damage event and the button.
 */
#include "revival/post_muerte_handler.h"

#include <cmath>
#include <string>

#include "combat/salud_entidad.h"
#include "revival/aviso_en_pantalla.h"
#include "revival/aviso_revivible.h"

namespace savia {

SAVIA_REGISTER(PostMuerteHandler)

namespace {

// Activates the copy explicitly, so a template that is kept inactive still gives a visible object.
GameObject* clonarActivo(World& world, const Template& plantilla, const glm::vec3& posicion, const glm::quat& rotacion) {
  GameObject* clon = world.instantiate(plantilla, posicion, rotacion);
  if (clon) clon->setActive(true);
  return clon;
}

}  // namespace

void PostMuerteHandler::start() {
  if (SaludEntidad* salud = saludJugador.get()) {
    // Health is looked at only when this event fires, so writing saludActual to 0 elsewhere does
    // not by itself start a fall.
    salud->OnDañoRecibido.connect(lifeToken(), [this] { RevisarSalud(); });
    avisarSiNoRevivible(*this, "PostMuerteHandler", *salud);
  }
  if (GameObject* efecto = efectoRevivirExistente.get()) efecto->setActive(false);
  if (UiButton* boton = botonRevivir.get()) {
    boton->gameObject().setActive(false);
    boton->onClick.addListener(lifeToken(), [this] { RevivirJugador(); });
  }
}

void PostMuerteHandler::mostrarBoton(bool visible) {
  if (UiButton* boton = botonRevivir.get()) boton->gameObject().setActive(visible);
}

void PostMuerteHandler::RevisarSalud() {
  SaludEntidad* salud = saludJugador.get();
  // Hits that arrive while the hero is already down stop here; otherwise they would add a second
  // marker and restart the countdown.
  if (estaEnPostMuerte || !salud || salud->saludActual > 0) return;

  GameObject* heroe = jugador.get();
  if (heroe) heroe->setActive(false);
  estaEnPostMuerte = true;

  // Without a hero object the marker falls back to the place of the health component.
  const Transform& caida = heroe ? heroe->transform() : salud->transform();
  if (objetoPostMuerte)
    if (GameObject* marca = clonarActivo(world(), objetoPostMuerte, caida.position(), caida.rotation()))
      instanciaPostMuerte = marca->handle();
  if (contadorPrefab) {
    // The countdown keeps the template's own position and rotation; only the marker goes where the
    // hero fell.
    const Transform& propia = contadorPrefab.get()->transform();
    if (GameObject* cuenta = clonarActivo(world(), contadorPrefab, propia.position(), propia.rotation())) {
      instanciaContador = cuenta->handle();
      if (auto* texto = cuenta->getComponentInChildren<UiText>(true))
        AvisoEnPantalla::sobreTexto(*texto, NombreHeroe() + " ha caído");
    }
  }
  mostrarBoton(true);
  contadorRevivir = 0;
  tiempoRestante = tiempoParaDesaparecer;
}

// Measures from the marker, not from the hidden hero. With no marker the answer is false, so the
// button is then the only way this class itself starts a revival.
bool PostMuerteHandler::alguienCerca() const {
  const GameObject* marca = instanciaPostMuerte.get();
  if (!marca) return false;
  const glm::vec3 centro = marca->transform().position();
  for (const auto& h : jugadoresAsignadores) {
    const Transform* t = h.get();
    // A hero that is down itself (hidden where it fell) revives nobody, nor
    // does the fallen hero revive itself from under its own marker.
    if (!t || !t->gameObject().activeInHierarchy()) continue;
    if (glm::distance(t->position(), centro) <= rangoDeteccion) return true;
  }
  return false;
}

void PostMuerteHandler::update() {
  if (!estaEnPostMuerte) return;
  const float dt = world().time().deltaTime;
  tiempoRestante -= dt;

  // Rounded up, so 14.2 seconds left reads 15 and the last 0.3 still reads 1.
  if (GameObject* cuenta = instanciaContador.get())
    if (auto* texto = cuenta->getComponentInChildren<UiText>(true))
      texto->text = std::string(kTextoCuenta) + std::to_string(static_cast<long long>(std::ceil(tiempoRestante)));

  // Summed frame times: a countdown that should land on 0 may stop a hair
  // above it.
  if (tiempoRestante <= kTimeEpsilon) {
    destruirInstancias();
    // The name is read before the hero is destroyed, because NombreHeroe may take it from that
    // object.
    AvisoEnPantalla::temporal(world(), NombreHeroe() + " se ha perdido");
    if (GameObject* heroe = jugador.get()) {
      for (SaludEntidad* salud : heroe->getComponentsInChildren<SaludEntidad>(true)) salud->AceptarDestruccion();
      world().destroy(*heroe);
    }
    mostrarBoton(false);
    estaEnPostMuerte = false;
    // Leaving here gives expiry priority: if both timers would finish in the same frame, the hero
    // is lost.
    return;
  }

  if (alguienCerca()) {
    contadorRevivir += dt;
    if (contadorRevivir >= tiempoRevivir - kTimeEpsilon) RevivirJugador();
  } else {
    // Progress is not saved: stepping away after 1.9 of 2 seconds starts the wait from zero.
    contadorRevivir = 0;
  }
}

std::string PostMuerteHandler::NombreHeroe() const {
  if (!nombreHeroe.empty()) return nombreHeroe;
  if (const GameObject* heroe = jugador.get()) return heroe->name();
  return "Un héroe";
}

void PostMuerteHandler::destruirInstancias() {
  if (GameObject* marca = instanciaPostMuerte.get()) world().destroy(*marca);
  if (GameObject* cuenta = instanciaContador.get()) world().destroy(*cuenta);
  instanciaPostMuerte.reset();
  instanciaContador.reset();
}

void PostMuerteHandler::RevivirJugador() {
  // Reached from the button, from update and by message name, so a call while the hero is up must
  // not heal it.
  if (!estaEnPostMuerte) return;
  destruirInstancias();
  if (GameObject* heroe = jugador.get()) heroe->setActive(true);
  if (SaludEntidad* salud = saludJugador.get()) {
    // Health is written straight to the field, so the bar has to be refreshed explicitly
    // afterwards.
    salud->saludActual = salud->saludMaxima;
    salud->ActualizarBarraDeVida();
  }
  estaEnPostMuerte = false;
  contadorRevivir = 0;
  mostrarBoton(false);
  if (GameObject* efecto = efectoRevivirExistente.get()) {
    efecto->setActive(true);
    // Drops the switch-off left from an earlier revival. With 2 seconds of effect, revivals at 0
    // and 1.5 end it at 3.5 instead of cutting it at 2. The string must match the name registered
    // in reflect.
    cancelInvoke("DesactivarEfecto");
    invoke("DesactivarEfecto", duracionEfecto);
  }
}

void PostMuerteHandler::DesactivarEfecto() {
  if (GameObject* efecto = efectoRevivirExistente.get()) efecto->setActive(false);
}

}  // namespace savia
