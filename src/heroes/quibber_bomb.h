#pragma once
#include <glm/glm.hpp>

#include <limits>
#include <optional>

#include "platform/engine.h"
#include "platform/input/actions.h"
#include "platform/ui/ui.h"

namespace savia {

// Shared by the two explosive throwers -------------------------------------------
// A clone of `bomba` at `salida` (no rotation), made active, on a falling body
// of mass 1 and linear damping 2 that leaves along `direccion` × `fuerza`
// spinning at random. `amortiguacionAngular` empty keeps the template's own
// value. Null (and the reason logged, naming `lanzador`) when there is no
// bomb or no exit point.
GameObject* lanzarExplosivo(Component& lanzador, const Template& bomba, Transform* salida, const glm::vec3& direccion,
                            float fuerza, std::optional<float> amortiguacionAngular);
// Goes 0 → 1 → 0 as `t` runs through each span of 2.
float pingPong01(double t);
Color mezclarColor(const Color& a, const Color& b, float t);

// The Quibber bomb ability: throws a bomb on a fuse, then cools down for
// `cooldown` seconds with the icon greyed and blinking. Bots that drive the
// hero block the player's throw input with `bloqueadoPorIA`.
class QuibberBomb : public Component {
  SAVIA_COMPONENT(QuibberBomb)
 public:
  static constexpr float kFactorGris = 0.4f;
  static constexpr float kVelocidadParpadeo = 1.5f;
  static constexpr float kEscalaPop = 1.1f;
  static constexpr float kDuracionFasePop = 0.08f;
  static constexpr float kAmortiguacionAngular = 0.5f;

  Template quibberPrefab;
  Handle<Transform> puntoSalida;
  float fuerzaInicial = 10;
  float tiempoAntesDeExplotar = 2;
  float cooldown = 20;
  float daño = 50;
  float radioDaño = 5;
  Template efectoExplosion;
  Handle<UiImage> imagenCooldown;
  bool bloqueadoPorIA = false;
  float tiempoUltimaQuibber = -std::numeric_limits<float>::infinity();
  bool enCooldown = false;

  static void reflect(Reflect<QuibberBomb>& r) {
    r.field("quibberPrefab", &QuibberBomb::quibberPrefab)
        .field("puntoSalida", &QuibberBomb::puntoSalida)
        .field("fuerzaInicial", &QuibberBomb::fuerzaInicial)
        .field("tiempoAntesDeExplotar", &QuibberBomb::tiempoAntesDeExplotar)
        .field("cooldown", &QuibberBomb::cooldown)
        .field("daño", &QuibberBomb::daño)
        .field("radioDaño", &QuibberBomb::radioDaño)
        .field("efectoExplosion", &QuibberBomb::efectoExplosion)
        .field("imagenCooldown", &QuibberBomb::imagenCooldown)
        .field("bloqueadoPorIA", &QuibberBomb::bloqueadoPorIA)
        .field("tiempoUltimaQuibber", &QuibberBomb::tiempoUltimaQuibber)
        .field("enCooldown", &QuibberBomb::enCooldown)
        .field("colorOriginal", &QuibberBomb::colorOriginal)
        .field("colorGris", &QuibberBomb::colorGris)
        .field("yaHizoPop", &QuibberBomb::yaHizoPop)
        .message<&QuibberBomb::ActivarHabilidad>("ActivarHabilidad");
  }

  // Throws now and starts the cooldown; the callers test cooldown and block.
  void ActivarHabilidad();
  // Level-bound throw input.
  void OnLanzarQuibber(const InputActionContext& ctx);
  // Whether the cooldown is over (the test the player's input and the bots use).
  bool Lista() const;

  bool parpadeando() const;
  const Color& ColorOriginal() const { return colorOriginal; }
  const Color& ColorGris() const { return colorGris; }

  void start() override;
  void update() override;

 private:
  void IniciarPop();
  Routine Parpadeo();
  Routine Pop(Handle<Transform> icono);

  Color colorOriginal;
  Color colorGris;
  RoutineId rutinaParpadeo = 0;
  bool yaHizoPop = false;
  // The pop in progress, so a new one first puts the icon back to its size.
  RoutineId rutinaPop_ = 0;
  bool popEnCurso_ = false;
  glm::vec3 escalaPop_{1};
};

}  // namespace savia
