#pragma once
#include <glm/glm.hpp>

#include <optional>

#include "combat/icon_pop.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// Goes 0 → 1 → 0 as `t` runs through each span of 2.
float pingPong01(double t);
// The blend from `a` to `b` at `t` clamped to [0, 1], alpha included.
Color mezclarColor(const Color& a, const Color& b, float t);

// The ability icon of a cooldown: on use it turns grey (its colour with red,
// green and blue × 0.4, alpha kept), pops, and blinks from grey towards a
// colour at the ping-pong of 1.5 × game time (one cycle every 4/3 s) until
// the ability is ready; then it gets its colour back and pops once more,
// once per cooldown. The owner keeps the cooldown's timing; this keeps the
// look. Every step accepts a missing icon and then does nothing.
//
//   IconoCooldown icono_{this};
//   icono_.tomarColores(imagen);               // before the first frame
//   icono_.alUsar(imagen, Color::white());     // on each use
//   icono_.alEstarLista(imagen);               // when the cooldown is over
class IconoCooldown {
 public:
  static constexpr float kFactorGris = 0.4f;
  static constexpr float kVelocidadParpadeo = 1.5f;

  // `owner` is the component this helper is a member of; it runs the blink and the pops.
  explicit IconoCooldown(Component* owner) : parpadeo_(owner), pop_(owner) {}

  // Remembers the icon's colour and derives the grey from it.
  void tomarColores(const UiImage* icono);
  // A use: the previous blink stops; the icon turns grey, pops (around
  // `basePop`, or the scale it has) and blinks towards `destinoParpadeo`.
  void alUsar(UiImage* icono, const Color& destinoParpadeo, std::optional<glm::vec3> basePop = std::nullopt);
  // The cooldown is over: the blink stops; the icon gets its colour back and
  // pops, unless it already popped since the last use.
  void alEstarLista(UiImage* icono, std::optional<glm::vec3> basePop = std::nullopt);

  bool parpadeando() const { return parpadeo_.running(); }
  const Color& colorOriginal() const { return original_; }
  const Color& colorGris() const { return gris_; }

 private:
  void pop(UiImage& icono, const std::optional<glm::vec3>& base);
  static Routine Parpadeo(Handle<UiImage> icono, Color desde, Color hasta, World& world);

  Color original_;
  Color gris_;
  bool yaHizoPop_ = false;  // the ready pop was done for this cooldown
  RoutineSlot parpadeo_;
  IconPop pop_;
};

}  // namespace savia
