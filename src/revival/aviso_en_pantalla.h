#pragma once
#include <string>

#include "platform/core/color.h"

namespace savia {

class GameObject;
class UiText;
class World;

// Readable notices about heroes, made in code so no level has to carry them:
// light text on a dark panel, whatever the scene behind it.
struct AvisoEnPantalla {
  static constexpr Color kFondo{0, 0, 0, 0.65f};
  static constexpr int kTamanoLetra = 24;
  static constexpr float kDuracionPerdido = 4;  // seconds a "se ha perdido" notice stays

  // Puts a dark panel behind `texto` (once) and a line `linea` on its own
  // panel just above it; returns the new line's object.
  static GameObject* sobreTexto(UiText& texto, const std::string& linea);
  // A centred notice near the top of the screen that leaves by itself after
  // kDuracionPerdido seconds of game time.
  static GameObject* temporal(World& world, const std::string& linea);
};

}  // namespace savia
