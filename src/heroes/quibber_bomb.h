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

  SAVIA_FIELD(Template, quibberPrefab);
  SAVIA_FIELD(Handle<Transform>, puntoSalida);
  SAVIA_FIELD(float, fuerzaInicial) = 10;
  SAVIA_FIELD(float, tiempoAntesDeExplotar) = 2;
  SAVIA_FIELD(float, cooldown) = 20;
  SAVIA_FIELD(float, daño) = 50;
  SAVIA_FIELD(float, radioDaño) = 5;
  SAVIA_FIELD(Template, efectoExplosion);
  SAVIA_FIELD(Handle<UiImage>, imagenCooldown);
  SAVIA_STATE(bool, bloqueadoPorIA) = false;
  SAVIA_STATE(float, tiempoUltimaQuibber) = -std::numeric_limits<float>::infinity();
  SAVIA_STATE(bool, enCooldown) = false;

  static void reflect(Reflect<QuibberBomb>& r) { r.message<&QuibberBomb::ActivarHabilidad>("ActivarHabilidad"); }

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

  SAVIA_STATE(Color, colorOriginal);
  SAVIA_STATE(Color, colorGris);
  RoutineId rutinaParpadeo = 0;
  SAVIA_STATE(bool, yaHizoPop) = false;
  // The pop in progress, so a new one first puts the icon back to its size.
  RoutineId rutinaPop_ = 0;
  bool popEnCurso_ = false;
  glm::vec3 escalaPop_{1};
};

}  // namespace savia
