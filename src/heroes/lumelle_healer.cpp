#include "heroes/lumelle_healer.h"

#include "combat/damage.h"
#include "combat/salud_entidad.h"
#include "heroes/icono_cooldown.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(LumelleHealer)
SAVIA_ACTION_CALLBACK(LumelleHealer, OnHeal)

namespace {

bool enCapas(const GameObject& objeto, LayerMask capas) { return capas.contains(objeto.layer()); }

}  // namespace

void LumelleHealer::start() {
  if (UiButton* boton = botonCurar.get()) boton->onClick.addListener(lifeToken(), [this] { ToggleCuracionLogic(); });
  if (const UiImage* icono = imagenCuracion.get()) colorOriginal = icono->color;
  MostrarRayo(false);
}

Transform* LumelleHealer::BuscarObjetivo() {
  const glm::vec3 centro = transform().position();
  Transform* mejor = nullptr;
  float mejorDistancia = 0;
  for (Collider* collider : world().service<PhysicsService>().overlapSphere(centro, rangoCuracion)) {
    Transform& t = collider->transform();
    if (&t == &transform() || enCapas(collider->gameObject(), layersIgnorar)) continue;
    // Only a health on the collider's own object counts: a friend whose
    // health sits on a parent is never chosen.
    const SaludEntidad* salud = collider->gameObject().getComponent<SaludEntidad>();
    if (!salud || salud->saludActual >= salud->saludMaxima) continue;
    const float distancia = glm::distance(t.position(), centro);
    if (!mejor || distancia < mejorDistancia) {  // ties: the first found
      mejor = &t;
      mejorDistancia = distancia;
    }
  }
  return mejor;
}

void LumelleHealer::ToggleCuracionLogic() {
  if (curandoPorIA) return;
  if (curando) {
    Detener();
    return;
  }
  Transform* objetivo = BuscarObjetivo();
  if (!objetivo || objetivo == &transform()) return;
  Iniciar(rutinaCuracion_, *objetivo);
}

void LumelleHealer::OnHeal(const InputActionContext& context) {
  if (context.performed()) ToggleCuracionLogic();
}

void LumelleHealer::IniciarCuracionIA(Transform* nuevoObjetivo) {
  if (curando || curandoPorIA) return;
  if (!nuevoObjetivo || nuevoObjetivo == &transform()) {
    objetivoActual = {};
    return;
  }
  Iniciar(rutinaCuracionIA_, *nuevoObjetivo);
}

void LumelleHealer::DetenerCuracionIA() {
  if (curandoPorIA) Detener();
}

void LumelleHealer::Iniciar(RoutineSlot& slot, Transform& objetivo) {
  objetivoActual = objetivo.handle();
  MostrarRayo(true);
  if (UiImage* icono = imagenCuracion.get()) {
    rutinaFade_.start(Parpadeo(handleOf(icono), colorOriginal, world()));
    pop_.pop(icono->transform());
  }
  // The first tick runs now; when it already fails, the routine has stopped
  // the beam before start() returns. A hidden hero cannot start one at all.
  if (!slot.start(RutinaCuracion(objetivoActual))) Detener();
}

void LumelleHealer::Detener() {
  rutinaCuracion_.stop();
  rutinaCuracionIA_.stop();
  CerrarIcono();
  objetivoActual = {};
  MostrarRayo(false);
}

void LumelleHealer::CerrarIcono() {
  rutinaFade_.stop();  // gives the icon its colour back
  if (UiImage* icono = imagenCuracion.get()) pop_.pop(icono->transform());
}

bool LumelleHealer::PuedeCurar(const Transform* objetivo) const {
  if (!objetivo) return false;
  if (glm::distance(objetivo->position(), transform().position()) > rangoCuracion) return false;
  if (enCapas(objetivo->gameObject(), layersIgnorar)) return false;
  const SaludEntidad* salud = objetivo->gameObject().getComponent<SaludEntidad>();
  return salud && salud->saludActual < salud->saludMaxima;
}

namespace {

// However the heal routine goes (a failed tick, stopped, or cut short by
// hiding the hero), no target or beam is left behind it.
struct SoltarObjetivo {
  Handle<Transform>& objetivo;
  Handle<LineRenderer> rayo;
  ~SoltarObjetivo() {
    objetivo = {};
    if (LineRenderer* r = rayo.get()) r->setEnabled(false);
  }
};

}  // namespace

// The slot holds curando or curandoPorIA while this runs.
Routine LumelleHealer::RutinaCuracion(Handle<Transform> objetivo) {
  {
    SoltarObjetivo alTerminar{objetivoActual, rayoCuracion};
    while (PuedeCurar(objetivo.get())) {
      healAndSendRedraw(*objetivo->gameObject().getComponent<SaludEntidad>(), cantidadCuracion);
      co_await seconds(intervaloCuracion);
    }
  }
  // A failed tick ends the beam from inside its own routine: the slot clears
  // its flag as the routine returns.
  CerrarIcono();
}

namespace {

// Gives the icon its colour back however the blink goes.
struct RestaurarColor {
  Handle<UiImage> icono;
  Color original;
  ~RestaurarColor() {
    if (UiImage* i = icono.get()) i->color = original;
  }
};

}  // namespace

Routine LumelleHealer::Parpadeo(Handle<UiImage> icono, Color original, World& world) {
  RestaurarColor alTerminar{icono, original};
  double fase = 0;
  while (UiImage* i = icono.get()) {
    i->color = mezclarColor(kGrisParpadeo, kBlancoParpadeo, pingPong01(fase));
    co_await nextFrame();
    fase += kVelocidadParpadeo * world.time().deltaTime;
  }
}

void LumelleHealer::update() {
  if (!curandoPorIA) {
    if (world().service<Input>().getKeyDown(teclaCurar.name)) ToggleCuracionLogic();
    Transform* objetivo = objetivoActual.get();
    if (!curando || !objetivo) return;
    // The player's beam lets go at once; the bot's waits for its next tick.
    if (glm::distance(objetivo->position(), transform().position()) > rangoCuracion ||
        !objetivo->gameObject().activeInHierarchy() || enCapas(objetivo->gameObject(), layersIgnorar)) {
      Detener();
      return;
    }
  }
  LineRenderer* rayo = rayoCuracion.get();
  Transform* salida = puntoSalidaLuz.get();
  Transform* objetivo = objetivoActual.get();
  if (rayo && salida && objetivo) {
    rayo->setPositionCount(2);
    rayo->setPosition(0, salida->position());
    rayo->setPosition(1, objetivo->position() + glm::vec3(0, kAlturaRayo, 0));
  }
}

void LumelleHealer::MostrarRayo(bool visible) {
  if (LineRenderer* rayo = rayoCuracion.get()) rayo->setEnabled(visible);
}

}  // namespace savia
