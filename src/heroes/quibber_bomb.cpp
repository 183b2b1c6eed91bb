#include "heroes/quibber_bomb.h"

#include <algorithm>
#include <cmath>

#include "heroes/quibber_explosion.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(QuibberBomb)
SAVIA_ACTION_CALLBACK(QuibberBomb, OnLanzarQuibber)

namespace {
constexpr float kGiroAleatorio = 3;
constexpr float kAmortiguacionLineal = 2;
}  // namespace

GameObject* lanzarExplosivo(Component& lanzador, const Template& bomba, Transform* salida, const glm::vec3& direccion,
                            float fuerza, std::optional<float> amortiguacionAngular) {
  World& world = lanzador.world();
  if (!bomba || !salida) {
    world.log().error("{0} en \"{1}\": no se puede lanzar, falta {2}", lanzador.type().name, lanzador.gameObject().path(),
                      !bomba ? "la plantilla de la bomba" : "el punto de salida");
    return nullptr;
  }
  GameObject* clon = world.instantiate(bomba, salida->position(), glm::quat(1, 0, 0, 0));
  if (!clon) return nullptr;
  clon->setActive(true);

  RigidBody* cuerpo = clon->getComponent<RigidBody>();
  if (!cuerpo) cuerpo = &clon->addComponent<RigidBody>();
  cuerpo->useGravity = true;
  cuerpo->mass = 1;
  cuerpo->drag = kAmortiguacionLineal;
  if (amortiguacionAngular) cuerpo->angularDrag = *amortiguacionAngular;
  cuerpo->addForce(direccion * fuerza, ForceMode::VelocityChange);
  cuerpo->addTorque(world.random().insideUnitSphere() * kGiroAleatorio, ForceMode::VelocityChange);
  return clon;
}

float pingPong01(double t) {
  const double r = std::fmod(std::abs(t), 2.0);
  return static_cast<float>(r <= 1.0 ? r : 2.0 - r);
}

Color mezclarColor(const Color& a, const Color& b, float t) {
  const glm::vec4 v = glm::mix(a.vec(), b.vec(), std::clamp(t, 0.f, 1.f));
  return {v.r, v.g, v.b, v.a};
}

void QuibberBomb::start() {
  if (UiImage* icono = imagenCooldown.get()) {
    colorOriginal = icono->color;
    colorGris = {colorOriginal.r * kFactorGris, colorOriginal.g * kFactorGris, colorOriginal.b * kFactorGris,
                 colorOriginal.a};
  }
}

bool QuibberBomb::Lista() const {
  return world().time().time >=
         static_cast<double>(tiempoUltimaQuibber) + static_cast<double>(cooldown) - kTimeEpsilon;
}

bool QuibberBomb::parpadeando() const { return rutinaParpadeo != 0 && world().routines().running(rutinaParpadeo); }

void QuibberBomb::OnLanzarQuibber(const InputActionContext& ctx) {
  if (ctx.performed() && Lista() && !bloqueadoPorIA) ActivarHabilidad();
}

void QuibberBomb::ActivarHabilidad() {
  if (GameObject* bomba = lanzarExplosivo(*this, quibberPrefab, puntoSalida.get(), transform().forward(), fuerzaInicial,
                                          kAmortiguacionAngular))
    bomba->addComponent<QuibberExplosion>().Configurar(tiempoAntesDeExplotar, daño, radioDaño, efectoExplosion);

  tiempoUltimaQuibber = static_cast<float>(world().time().time);
  enCooldown = true;
  yaHizoPop = false;
  if (rutinaParpadeo != 0) stopRoutine(rutinaParpadeo);
  rutinaParpadeo = 0;
  if (UiImage* icono = imagenCooldown.get()) {
    icono->color = colorGris;
    IniciarPop();
    rutinaParpadeo = startRoutine(Parpadeo());
  }
}

void QuibberBomb::update() {
  if (!enCooldown || !Lista()) return;
  enCooldown = false;
  if (rutinaParpadeo != 0) stopRoutine(rutinaParpadeo);
  rutinaParpadeo = 0;
  if (UiImage* icono = imagenCooldown.get()) {
    icono->color = colorOriginal;
    if (!yaHizoPop) {
      IniciarPop();
      yaHizoPop = true;
    }
  }
}

void QuibberBomb::IniciarPop() {
  UiImage* icono = imagenCooldown.get();
  if (!icono) return;
  Transform& rect = icono->transform();
  if (popEnCurso_) {
    stopRoutine(rutinaPop_);
    rect.setLocalScale(escalaPop_);
  }
  escalaPop_ = rect.localScale();
  popEnCurso_ = true;
  rutinaPop_ = startRoutine(Pop(Handle<Transform>(&rect, icono->gameObject().lifeToken())));
}

Routine QuibberBomb::Pop(Handle<Transform> icono) {
  const glm::vec3 base = escalaPop_;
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
  popEnCurso_ = false;
}

Routine QuibberBomb::Parpadeo() {
  for (;;) {
    if (UiImage* icono = imagenCooldown.get())
      icono->color = mezclarColor(colorGris, Color::white(), pingPong01(kVelocidadParpadeo * world().time().time));
    co_await nextFrame();
  }
}

}  // namespace savia
