#pragma once
#include <string>

#include "platform/engine.h"

namespace savia {

// A zone that shows a prompt while either hero is within range, and loads a
// scene when the action key goes down then. Without a prompt it does nothing.
class ZonaCambioEscena : public Component {
  SAVIA_COMPONENT(ZonaCambioEscena)
 public:
  SAVIA_FIELD(Handle<Transform>, jugador1);
  SAVIA_FIELD(Handle<Transform>, jugador2);
  SAVIA_FIELD(float, rangoActivacion) = 3;
  SAVIA_FIELD(std::string, nombreEscenaDestino) = "NombreDeTuEscena";
  SAVIA_FIELD(KeyCode, teclaAccion){"E"};
  SAVIA_FIELD(Handle<GameObject>, textoUI);

  void start() override;
  void update() override;

 private:
  bool dentro(const Handle<Transform>& jugador) const;
};

}  // namespace savia
