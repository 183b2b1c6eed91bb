/*
 * Runs a warning and then a spawn as a single coroutine chain that start launches. Each co_await
 * finishes before the next step begins, so picture, text, hold and both fade-outs run strictly in
 * turn, and zombies appear only after the last one. Either failed check ends the chain early,
 * leaving the object in place.
 */
#include "waves/horda_z.h"

#include <algorithm>

namespace savia {

SAVIA_REGISTER(HordaZ)

void HordaZ::start() { startRoutine(EjecutarHorda()); }

Routine HordaZ::EjecutarHorda() {
  // SoltarZombies walks zombies and indexes superficies with the same i, so equal lengths keep
  // that access in range.
  if (zombies.size() != superficies.size()) {
    world().log().error("La cantidad de zombies no coincide con la cantidad de superficies.");
    co_return;
  }
  if (!imagenAviso || !textoAviso) {
    world().log().error("HordaZ en '{0}': falta asignar {1}; la horda no se lanza.", gameObject().path(),
                        !imagenAviso && !textoAviso ? "imagenAviso y textoAviso"
                        : !imagenAviso              ? "imagenAviso"
                                                    : "textoAviso");
    co_return;
  }
  co_await FadeIn(imagenAviso);
  co_await FadeIn(textoAviso);
  co_await seconds(duracionAviso);
  co_await FadeOut(imagenAviso);
  co_await FadeOut(textoAviso);
  SoltarZombies();
  world().destroy(gameObject());
}

// The groups are handles: the level may remove a warning while it fades, and
// the fade then just ends.
Routine HordaZ::FadeIn(Handle<UiCanvasGroup> grupo) {
  float t = 0;
  if (!grupo) co_return;
  grupo->alpha = 0;
  grupo->gameObject().setActive(true);
  while (grupo) {
    // Tested before the division, so a duracionFade of 0 completes the fade at once and never
    // computes 0 / 0.
    if (t >= duracionFade) {
      grupo->alpha = 1;
      co_return;
    }
    t += world().time().deltaTime;
    grupo->alpha = std::clamp(t / duracionFade, 0.f, 1.f);
    co_await nextFrame();
  }
}

Routine HordaZ::FadeOut(Handle<UiCanvasGroup> grupo) {
  float t = 0;
  while (grupo) {
    if (t >= duracionFade) {
      grupo->alpha = 0;
      grupo->gameObject().setActive(false);
      co_return;
    }
    t += world().time().deltaTime;
    grupo->alpha = 1 - std::clamp(t / duracionFade, 0.f, 1.f);
    co_await nextFrame();
  }
}

void HordaZ::SoltarZombies() {
  for (std::size_t i = 0; i < zombies.size(); ++i) {
    Transform* punto = superficies[i].get();
    // An empty template or vanished spawn point skips that pair alone.
    if (!zombies[i] || !punto) continue;
    if (GameObject* zombie = world().instantiate(zombies[i], punto->position(), glm::quat(1, 0, 0, 0)))
      zombie->setActive(true);
  }
}

}  // namespace savia
