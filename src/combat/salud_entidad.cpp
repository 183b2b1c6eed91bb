#include "combat/salud_entidad.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/ui.h"

namespace savia {

SAVIA_REGISTER(SaludEntidad)

void SaludEntidad::start() {
  saludActual = saludMaxima;
  ActualizarBarraDeVida();
  if (UiImage* corazon = imagenCorazon.get()) escalaOriginalCorazon = corazon->transform().localScale();
}

void SaludEntidad::RecibirDaño(float cantidad) {
  ensureStarted();
  const float anterior = saludActual;
  const float nueva = anterior - cantidad;
  // A NaN amount changes nothing instead of leaving a health that never dies.
  if (!std::isnan(nueva)) saludActual = std::clamp(nueva, 0.f, std::max(saludMaxima, 0.f));

  if (saludActual < anterior) {
    // On a hidden object (a fallen hero) the heart simply stays at its size.
    if (UiImage* corazon = imagenCorazon.get()) pop_.pop(corazon->transform(), escalaOriginalCorazon);
  }

  OnDañoRecibido.emit();
  ActualizarBarraDeVida();
  if (saludActual <= 0) ManejarMuerte();
}

void SaludEntidad::ActualizarBarraDeVida() {
  if (UiImage* barra = barraDeVida.get()) barra->setFillAmount(saludMaxima > 0 ? saludActual / saludMaxima : 0.f);
  if (UiText* texto = textoSalud.get()) {
    const double redondeada = std::ceil(static_cast<double>(saludActual));
    texto->text = std::isfinite(redondeada) ? std::to_string(static_cast<long long>(redondeada)) : "0";
  }
}

void SaludEntidad::ManejarMuerte() {
  if (efectoMuerte) world().instantiate(efectoMuerte, transform().position(), glm::quat(1, 0, 0, 0));
  if (destruirAlMorir) {
    destruccionAceptada = true;
    world().destroy(gameObject());
  }
}

void SaludEntidad::onDestroy() {
  // Leaving a scene or quitting destroys everything: that is no misuse.
  if (destruccionAceptada || world().isUnloadingScene() || world().isShuttingDown()) return;
  world().log().error("ERROR CRÍTICO: El objeto '{0}' con SaludEntidad fue destruido por una función externa. ¡Usa RecibirDaño()!",
                      gameObject().name());
}

}  // namespace savia
