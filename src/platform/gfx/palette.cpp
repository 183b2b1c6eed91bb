/*
 * Picks a default colour from the object's layer, then from its own name and those of its
 * ancestors. The layer wins: an "Arbol" object on "Suelo" gets the ground colour.
 */
#include "platform/gfx/palette.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace savia {

std::optional<Color> paletteColorFor(const GameObject& object) {
  const std::string& layer = object.world().layers().name(object.layer());
  if (layer == "Jugador") return palette::kHero;
  if (layer == "Aliados") return palette::kAlly;
  if (layer == "Zombies") return palette::kZombie;
  if (layer == "Enemigos") return palette::kEnemy;
  if (layer == "Casas") return palette::kHouse;
  if (layer == "Plantas") return palette::kPlant;
  if (layer == "Suelo") return palette::kGround;
  if (layer == "Obstaculo") return palette::kStone;
  if (layer == "Proyectiles") return palette::kProjectile;
  // Trees and bushes are grouped by name ("ArbolesHigh", "Arbusto"); their
  // parts inherit the look of the group.
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    // rfind with position 0 tests only the start of the name, so "ArbolesHigh" matches and
    // "MiArbol" does not.
    const std::string& name = t->gameObject().name();
    if (name.rfind("Arbol", 0) == 0 || name.rfind("Arbusto", 0) == 0) return palette::kTreeCanopy;
  }
  return std::nullopt;
}

}  // namespace savia
