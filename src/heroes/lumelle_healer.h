#pragma once
#include <glm/glm.hpp>

#include "combat/icon_pop.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/input/actions.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/ui.h"

namespace savia {

// The healing beam of the Lumelle hero: locked onto one wounded friend, it
// heals in ticks until the friend is full, out of range, ignored or gone, or
// the beam is switched off. The player toggles it and gets the nearest
// wounded friend in range; a bot starts and stops it on a target of its own.
// While the beam runs its icon blinks grey ↔ white; it pops at start and stop.
class LumelleHealer : public Component {
  SAVIA_COMPONENT(LumelleHealer)
 public:
  static constexpr Color kGrisParpadeo{0.6f, 0.6f, 0.6f, 1};
  static constexpr Color kBlancoParpadeo = Color::white();
  // Blink phase units per second: one grey-white-grey cycle every 2/3 s.
  static constexpr float kVelocidadParpadeo = 3;
  // The beam ends this high above the target's position.
  static constexpr float kAlturaRayo = 1;

  SAVIA_FIELD(float, rangoCuracion) = 10;
  SAVIA_FIELD(float, cantidadCuracion) = 10;
  SAVIA_FIELD(float, intervaloCuracion) = 0.5f;
  SAVIA_FIELD(KeyCode, teclaCurar){"F"};
  SAVIA_FIELD(Handle<UiButton>, botonCurar);
  SAVIA_FIELD(Handle<LineRenderer>, rayoCuracion);
  SAVIA_FIELD(Handle<Transform>, puntoSalidaLuz);
  SAVIA_FIELD(Handle<UiImage>, imagenCuracion);
  SAVIA_FIELD(LayerMask, layersIgnorar);

  static void reflect(Reflect<LumelleHealer>& r) {
    r.message<&LumelleHealer::ToggleCuracionLogic>("ToggleCuracionLogic")
        .message<&LumelleHealer::DetenerCuracionIA>("DetenerCuracionIA");
  }

  // The player's toggle (key, button, input action): stops the player's beam,
  // or starts it on the nearest wounded friend in range. Ignored while the
  // bot runs the beam.
  void ToggleCuracionLogic();
  // Level-bound heal action: toggles when performed, ignores other phases.
  void OnHeal(const InputActionContext& context);
  // The bot's start on its chosen target; ignored while any beam runs, and
  // for no target or the hero itself.
  void IniciarCuracionIA(Transform* nuevoObjetivo);
  // Stops the beam if the bot started it.
  void DetenerCuracionIA();
  bool EstaCurandoIA() const { return curandoPorIA; }
  // Whether the player's beam runs.
  bool EstaCurando() const { return curando; }
  // The locked target, empty when no beam runs.
  Transform* Objetivo() const { return objetivoActual.get(); }
  // The nearest wounded friend within rangoCuracion (health on the collider's
  // own object, not the hero, not on layersIgnorar), or null.
  Transform* BuscarObjetivo();

  void start() override;
  void update() override;

 private:
  void Iniciar(RoutineSlot& slot, Transform& objetivo);
  void Detener();
  void CerrarIcono();
  bool PuedeCurar(const Transform* objetivo) const;
  Routine RutinaCuracion(Handle<Transform> objetivo);
  static Routine Parpadeo(Handle<UiImage> icono, Color original, World& world);
  void MostrarRayo(bool visible);

  // The beam's bookkeeping belongs to its routine, which a clone does not
  // inherit: the target and the two flags are transient and start clear.
  SAVIA_TRANSIENT(Handle<Transform>, objetivoActual);
  SAVIA_TRANSIENT(bool, curando) = false;       // the player's beam runs
  SAVIA_TRANSIENT(bool, curandoPorIA) = false;  // the bot's beam runs
  Color colorOriginal;        // the icon's colour, taken before the first frame

  // One slot per driver, each owning its flag, so at most one beam runs and
  // hiding the hero mid-beam leaves neither flag set.
  RoutineSlot rutinaCuracion_{this, {&curando}};
  RoutineSlot rutinaCuracionIA_{this, {&curandoPorIA}};
  RoutineSlot rutinaFade_{this};
  IconPop pop_{this};
};

}  // namespace savia
