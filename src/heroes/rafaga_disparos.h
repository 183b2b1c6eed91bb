#pragma once
// Burst fire through a VornakShoot, for the bots that drive one: a few shots
// the shooter's interval apart, then a new burst at most so often.
#include <glm/glm.hpp>

namespace savia {

class VornakShoot;

// The bot's own burst state (its fields, so clones and dumps carry them).
struct EstadoRafaga {
  int& disparosRestantes;        // shots left in the running burst
  float& tiempoSiguienteDisparo;  // game time of the next shot
  float& tiempoSiguienteRafaga;   // earliest game time of the next burst grant
};

struct ReglaRafaga {
  int disparosPorRafaga = 3;
  float tiempoEntreRafagas = 1;
  // Whether a granted burst may fire at once, or still waits for the
  // shooter's interval after the last shot.
  bool primerDisparoSinEspera = false;
};

// One frame of burst fire: nothing while the shooter reloads; an emptied
// magazine starts a reload; otherwise the next shot of the burst when it is
// due (the magazine is not drawn from), or, with the burst spent, a new burst
// once the rule allows it.
void dispararEnRafaga(VornakShoot& shooter, EstadoRafaga estado, const ReglaRafaga& regla, const glm::vec3& direccion,
                      bool seMueve);

}  // namespace savia
