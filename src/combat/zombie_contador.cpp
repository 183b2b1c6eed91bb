#include "combat/zombie_contador.h"

#include <algorithm>
#include <cstdint>

#include "combat/bajas_de_zombies.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui.h"

namespace savia {

SAVIA_REGISTER(ZombieContador)

void ZombieContador::start() {
  if (!zombiePadre) zombiePadre = gameObject().handle();
  salud = saludMaxima;
  ActualizarBarraDeVida();
}

void ZombieContador::RecibirImpacto(int danio) {
  // A freshly made clone struck before its first frame must not die of it.
  ensureStarted();
  // Wide arithmetic: an extreme amount must clamp, not wrap around.
  const std::int64_t nueva = static_cast<std::int64_t>(salud) - danio;
  salud = static_cast<int>(std::clamp<std::int64_t>(nueva, 0, std::max(saludMaxima, 0)));
  world().log().debug("Vida zombie: {0}", salud);  // every hit: the log file's, not the console's
  if (AudioSource* audio = impactoAudio.get()) audio->play();
  ActualizarBarraDeVida();
  if (salud > 0) return;
  GameObject* padre = zombiePadre.get();
  if (!padre || padre->isDestroyed()) return;  // one kill, however many blows land on the way out
  world().destroy(*padre);
  anotarBajaDeZombie(world());
}

void ZombieContador::ActualizarBarraDeVida() {
  if (UiImage* barra = barraDeVida.get())
    barra->setFillAmount(saludMaxima > 0 ? static_cast<float>(salud) / static_cast<float>(saludMaxima) : 0.f);
}

}  // namespace savia
