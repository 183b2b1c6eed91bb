#include "combat/kill_pop_ui.h"

#include "platform/ui/ui.h"

namespace savia {

SAVIA_REGISTER(KillPopUI)

void KillPopUI::start() {
  if (UiImage* imagen = killPopImage.get()) imagen->gameObject().setActive(false);
}

void KillPopUI::MostrarKillPop() {
  if (!killPopImage) {
    world().log().warning("KillPopImage no asignado");
    return;
  }
  // A new kill restarts the display, so the image stays up for the full time
  // after the latest one.
  rutina.start(Mostrar());
}

Routine KillPopUI::Mostrar() {
  if (UiImage* imagen = killPopImage.get()) {
    imagen->gameObject().setActive(true);
    imagen->color.a = 1;
  }
  co_await seconds(tiempoVisible);
  if (UiImage* imagen = killPopImage.get()) {
    imagen->color.a = 0;
    imagen->gameObject().setActive(false);
  }
}

}  // namespace savia
