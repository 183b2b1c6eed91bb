#include "combat/salud_entidad.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/ui.h"

namespace savia {

SAVIA_REGISTER(SaludEntidad)

void SaludEntidad::start() { iniciar(); }

void SaludEntidad::iniciar() {
  if (iniciada_) return;
  iniciada_ = true;
  saludActual = saludMaxima;
  ActualizarBarraDeVida();
  if (UiImage* corazon = imagenCorazon.get()) escalaOriginalCorazon = corazon->transform().localScale();
}

void SaludEntidad::onEnable() {
  // A pop cut short by the object being hidden must not leave the heart big.
  if (rutinaPop != 0 && !world().routines().running(rutinaPop)) restaurarCorazon();
}

void SaludEntidad::restaurarCorazon() {
  if (UiImage* corazon = imagenCorazon.get()) corazon->transform().setLocalScale(escalaOriginalCorazon);
  rutinaPop = 0;
}

void SaludEntidad::RecibirDaño(float cantidad) {
  iniciar();
  const float anterior = saludActual;
  const float nueva = anterior - cantidad;
  // A NaN amount changes nothing instead of leaving a health that never dies.
  if (!std::isnan(nueva)) saludActual = std::clamp(nueva, 0.f, std::max(saludMaxima, 0.f));

  if (saludActual < anterior) {
    if (UiImage* corazon = imagenCorazon.get()) {
      if (rutinaPop != 0) stopRoutine(rutinaPop);
      restaurarCorazon();
      // Routines cannot run on a hidden object (a fallen hero); the heart
      // then simply stays at its normal size.
      if (gameObject().activeInHierarchy())
        rutinaPop = startRoutine(EfectoPop(Handle<Transform>(&corazon->transform(), corazon->gameObject().lifeToken())));
    }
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

Routine SaludEntidad::EfectoPop(Handle<Transform> rect) {
  const glm::vec3 original = escalaOriginalCorazon;
  const glm::vec3 grande = original * kEscalaPop;
  for (int fase = 0; fase < 2; ++fase) {
    const glm::vec3 desde = fase == 0 ? original : grande;
    const glm::vec3 hasta = fase == 0 ? grande : original;
    float t = 0;
    while (t < kDuracionFasePop) {
      t += world().time().deltaTime;
      if (Transform* r = rect.get()) r->setLocalScale(glm::mix(desde, hasta, std::clamp(t / kDuracionFasePop, 0.f, 1.f)));
      co_await nextFrame();
    }
  }
  if (Transform* r = rect.get()) r->setLocalScale(original);
  rutinaPop = 0;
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
