#pragma once
#include <optional>
#include <string_view>

#include "platform/core/color.h"

namespace savia {

class GameObject;

// The game's deliberate palette: each kind of thing has a hue family of its
// own, so heroes, zombies, houses, plants, trees and ground read apart at a
// glance even as flat low-poly shapes under fog.
namespace palette {
inline constexpr Color kHero{0.16f, 0.72f, 0.46f, 1};        // jade
inline constexpr Color kAlly{0.22f, 0.62f, 0.70f, 1};        // teal
inline constexpr Color kZombie{0.56f, 0.42f, 0.66f, 1};      // dusty violet
inline constexpr Color kEnemy{0.78f, 0.28f, 0.34f, 1};       // crimson
inline constexpr Color kHouse{0.86f, 0.55f, 0.36f, 1};       // terracotta
inline constexpr Color kPlant{0.80f, 0.84f, 0.24f, 1};       // lime yellow
inline constexpr Color kTreeCanopy{0.17f, 0.42f, 0.26f, 1};  // deep forest green
inline constexpr Color kGround{0.47f, 0.56f, 0.33f, 1};      // moss
inline constexpr Color kGrass{0.42f, 0.62f, 0.26f, 1};
inline constexpr Color kStone{0.56f, 0.56f, 0.60f, 1};
inline constexpr Color kProjectile{1.00f, 0.84f, 0.30f, 1};  // warm yellow, always seen
}  // namespace palette

// The palette colour for an object whose renderer keeps the default white:
// by its layer ("Jugador", "Aliados", "Zombies", "Enemigos", "Casas",
// "Plantas", "Suelo", "Obstaculo", "Proyectiles") or, for trees and bushes,
// by name ("Arbol...", "Arbusto..."). None when nothing says what it is.
std::optional<Color> paletteColorFor(const GameObject& object);

}  // namespace savia
