#pragma once
#include <string>

#include "platform/core/color.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// One entry of the placement table: the plant it places, its button and its
// own recharge.
struct PlantaInfo {
  SAVIA_RECORD(PlantaInfo)
  SAVIA_FIELD(std::string, nombre);
  SAVIA_FIELD(Template, prefabPlanta);
  SAVIA_FIELD(Handle<UiButton>, boton);
  SAVIA_FIELD(float, tiempoRecarga) = 10;
  // Recharge left; the entry is ready at or below 0.
  SAVIA_STATE(float, tiempoRestante) = 0;
  // The button's normal colour, read from its image before the first frame.
  SAVIA_STATE(Color, colorOriginal) = Color::white();

  bool lista() const { return tiempoRestante <= 0; }
};

}  // namespace savia
