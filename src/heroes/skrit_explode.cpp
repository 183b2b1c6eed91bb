#include "heroes/skrit_explode.h"

#include <algorithm>

#include "heroes/quibber_bomb.h"
#include "heroes/skrit_explosion.h"

namespace savia {

SAVIA_REGISTER(SkritExplode)

void SkritExplode::start() {
  if (UiButton* boton = botonActivacion.get()) boton->onClick.addListener(lifeToken(), [this] { ActivarHabilidad(); });
  if (UiImage* icono = imagenCooldown.get()) {
    colorOriginal = icono->color;
    colorGris = {colorOriginal.r * kFactorGris, colorOriginal.g * kFactorGris, colorOriginal.b * kFactorGris,
                 colorOriginal.a};
    escalaInicialUI = icono->transform().localScale();
    icono->setFillAmount(0);
  }
}

bool SkritExplode::parpadeando() const { return rutinaParpadeo != 0 && world().routines().running(rutinaParpadeo); }

void SkritExplode::ActivarHabilidad() {
  if (enCooldown || bloqueadoPorIA) return;
  GameObject* bomba =
      lanzarExplosivo(*this, quibberPrefab, puntoSalida.get(), transform().forward(), fuerzaInicial, std::nullopt);
  if (bomba)
    bomba->addComponent<SkritExplosion>().Configurar(daño, radioDaño, efectoExplosion, tiempoAntesDeExplotar,
                                                     zombieContadorLayer, saludEntidadLayer, otrasEntidadesLayer);

  tiempoUltimaQuibber = static_cast<float>(world().time().time);
  enCooldown = true;
  yaHizoPop = false;
  if (rutinaParpadeo != 0) stopRoutine(rutinaParpadeo);
  rutinaParpadeo = 0;
  if (UiImage* icono = imagenCooldown.get()) {
    icono->color = colorGris;
    icono->setFillAmount(1);
    IniciarPop();
    rutinaParpadeo = startRoutine(Parpadeo());
  }
  if (bomba) OnSkritExpelled.emit();
}

void SkritExplode::update() {
  if (world().service<Input>().getKeyDown(teclaActivacion.name)) ActivarHabilidad();
  if (!enCooldown) return;

  const double pasado = world().time().time - static_cast<double>(tiempoUltimaQuibber);
  if (pasado >= static_cast<double>(cooldown) - kTimeEpsilon) {
    TerminarCooldown();
    return;
  }
  if (UiImage* icono = imagenCooldown.get()) {
    const double fraccion = cooldown > 0 ? pasado / static_cast<double>(cooldown) : 1.0;
    icono->setFillAmount(fraccion < 0 ? 1.f : std::clamp(1.f - static_cast<float>(fraccion), 0.f, 1.f));
  }
}

void SkritExplode::TerminarCooldown() {
  enCooldown = false;
  if (rutinaParpadeo != 0) stopRoutine(rutinaParpadeo);
  rutinaParpadeo = 0;
  if (UiImage* icono = imagenCooldown.get()) {
    icono->color = colorOriginal;
    icono->setFillAmount(0);
    if (!yaHizoPop) {
      IniciarPop();
      yaHizoPop = true;
    }
  }
}

void SkritExplode::IniciarPop() {
  UiImage* icono = imagenCooldown.get();
  if (!icono) return;
  if (rutinaPop_ != 0) stopRoutine(rutinaPop_);
  rutinaPop_ = startRoutine(Pop(Handle<Transform>(&icono->transform(), icono->gameObject().lifeToken())));
}

Routine SkritExplode::Pop(Handle<Transform> icono) {
  const glm::vec3 base = escalaInicialUI;
  const glm::vec3 grande = base * kEscalaPop;
  for (int fase = 0; fase < 2; ++fase) {
    const glm::vec3 desde = fase == 0 ? base : grande;
    const glm::vec3 hasta = fase == 0 ? grande : base;
    float t = 0;
    while (t < kDuracionFasePop) {
      t += world().time().deltaTime;
      if (Transform* r = icono.get()) r->setLocalScale(glm::mix(desde, hasta, std::clamp(t / kDuracionFasePop, 0.f, 1.f)));
      co_await nextFrame();
    }
  }
  if (Transform* r = icono.get()) r->setLocalScale(base);
  rutinaPop_ = 0;
}

Routine SkritExplode::Parpadeo() {
  for (;;) {
    if (UiImage* icono = imagenCooldown.get())
      icono->color = mezclarColor(colorGris, colorOriginal, pingPong01(kVelocidadParpadeo * world().time().time));
    co_await nextFrame();
  }
}

}  // namespace savia
