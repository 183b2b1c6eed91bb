/*
 * Holds a screen resolution by repeating one request: 10 times at 0.1 second steps, so the last
 * goes out after about 0.9 seconds. awake claims the single-instance place and starts the routine,
 * and onEnable subscribes to scene loads, each of which starts it over through the same slot.
 */
#include "settings/force_resolution169.h"

#include "platform/render/quality_settings.h"
#include "settings/instancia_unica.h"

namespace savia {

SAVIA_REGISTER(ForceResolution169)

ForceResolution169* ForceResolution169::instance(World& world) { return instanciaUnica<ForceResolution169>(world); }

void ForceResolution169::awake() {
  if (!reclamarInstanciaUnica(*this)) return;
  AplicarResolucionInicial();
}

void ForceResolution169::onEnable() {
  // A duplicate on its way out does not listen.
  if (instance(world()) != this || suscrito_) return;
  suscripcion_ = world().service<SceneService>().onSceneLoaded().connect(
      lifeToken(), [this](const std::string&, LoadSceneMode) { AplicarResolucionInicial(); });
  suscrito_ = true;
}

void ForceResolution169::onDisable() {
  // An instance that never subscribed has no valid listener id to disconnect.
  if (!suscrito_) return;
  world().service<SceneService>().onSceneLoaded().disconnect(suscripcion_);
  suscrito_ = false;
}

void ForceResolution169::AplicarResolucionInicial() { forzado_.start(forzar()); }

Routine ForceResolution169::forzar() {
  for (int i = 0; i < kRepeticiones; ++i) {
    world().service<QualitySettings>().setResolution(ancho, alto, pantallaCompleta);
    co_await seconds(kIntervalo);
  }
}

}  // namespace savia
