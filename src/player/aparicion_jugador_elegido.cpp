#include "player/aparicion_jugador_elegido.h"

#include "player/selector_de_jugador.h"

namespace savia {

SAVIA_REGISTER(AparicionJugadorElegido)

void AparicionJugadorElegido::awake() {
  // A live selector spawns its own pick once this scene has loaded.
  if (SelectorDeJugador::Instance(world())) return;
  const Template& elegido = SelectorDeJugador::prefabJugadorElegido(world());
  aparicion_.start(SelectorDeJugador::AparecerJugador(world(), elegido ? elegido : opcionPorDefecto,
                                                      std::string(SelectorDeJugador::kPuntoAparicion), ""));
}

}  // namespace savia
