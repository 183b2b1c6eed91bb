#include "revival/revivir_ia_handler.h"

#include <glm/glm.hpp>

#include "platform/input/input.h"
#include "revival/aviso_revivible.h"

namespace savia {

SAVIA_REGISTER(RevivirIAHandler)

void RevivirIAHandler::start() {
  if (GameObject* texto = textoUI.get()) texto->setActive(false);
  if (const SaludEntidad* salud = saludIA.get()) avisarSiNoRevivible(*this, "RevivirIAHandler", *salud);
}

bool RevivirIAHandler::referenciasListas() const {
  // The bot's own flag, not "active and enabled": the companion's object is
  // hidden for as long as it is down.
  const VornakIA* ia = iaController.get();
  return jugadorIA.get() && saludIA.get() && ia && ia->enabled() && jugadorPrincipal.get();
}

void RevivirIAHandler::mostrarTexto(bool visible) {
  GameObject* texto = textoUI.get();
  if (texto && texto->activeSelf() != visible) texto->setActive(visible);
}

void RevivirIAHandler::DetectarCaida(SaludEntidad& salud) {
  if (salud.saludActual > 0 || instanciaCuerpoCaido.get()) return;
  GameObject& companero = *jugadorIA.get();
  companero.setActive(false);
  if (!cuerpoCaidoPrefab) return;
  const Transform& t = companero.transform();
  if (GameObject* cuerpo = world().instantiate(cuerpoCaidoPrefab, t.position(), t.rotation())) {
    cuerpo->setActive(true);
    instanciaCuerpoCaido = cuerpo->handle();
  }
}

bool RevivirIAHandler::jugadorEnAlcance(const GameObject& cuerpo) const {
  const Transform& jugador = *jugadorPrincipal.get();
  // A player hero that is down itself (hidden where it fell) revives nobody.
  if (!jugador.gameObject().activeInHierarchy()) return false;
  return glm::distance(jugador.position(), cuerpo.transform().position()) <= rangoRevivir;
}

void RevivirIAHandler::update() {
  if (!referenciasListas()) return;
  DetectarCaida(*saludIA.get());

  const GameObject* cuerpo = instanciaCuerpoCaido.get();
  // A companion that fell without a body template stays down for good.
  if (!cuerpo) return;

  estaCerca = jugadorEnAlcance(*cuerpo);
  if (!estaCerca) {
    mostrarTexto(false);
    tiempoPresionado = 0;
    return;
  }
  mostrarTexto(true);
  if (!world().service<Input>().getKey(teclaRevivir.name)) {
    tiempoPresionado = 0;
    return;
  }
  tiempoPresionado += world().time().deltaTime;
  // Summed frame times may stop a hair short of the hold time.
  if (tiempoPresionado >= tiempoParaRevivir - kTimeEpsilon) RevivirJugadorIA();
}

void RevivirIAHandler::RevivirJugadorIA() {
  // A standing companion gets no free full heal.
  GameObject* cuerpo = instanciaCuerpoCaido.get();
  if (!cuerpo) return;
  world().destroy(*cuerpo);
  instanciaCuerpoCaido.reset();
  if (GameObject* companero = jugadorIA.get()) companero->setActive(true);
  if (SaludEntidad* salud = saludIA.get()) {
    salud->saludActual = salud->saludMaxima;
    salud->ActualizarBarraDeVida();
  }
  mostrarTexto(false);
  tiempoPresionado = 0;
}

}  // namespace savia
