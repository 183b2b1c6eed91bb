/*
 * Checks every listed key once per frame and logs its name and the frame number when it goes down.
 */
#include "level/registro_de_teclas.h"

namespace savia {

SAVIA_REGISTER(RegistroDeTeclas)

void RegistroDeTeclas::update() {
  Input& input = world().service<Input>();
  for (const KeyCode& k : teclas)
    if (input.getKeyDown(k.name)) world().log().info("Tecla {0} pulsada en el fotograma {1}", k.name, world().time().frameCount);
}

}  // namespace savia
