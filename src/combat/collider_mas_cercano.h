#pragma once
#include <glm/glm.hpp>

#include <span>

namespace savia {

class Collider;

// The collider whose transform is nearest to `punto` (straight distance); on
// equal distance the first listed wins, so the order of a physics query's
// results decides ties. Null for an empty list. Bots, plants and zombies that
// pick "the nearest" of an overlap share it.
Collider* colliderMasCercano(std::span<Collider* const> colliders, const glm::vec3& punto);

}  // namespace savia
