#pragma once

namespace savia {

class GameObject;

// Removes a placed plant that ends on its own (its lifetime is over, its one
// blow is dealt): every health component of the tree accepts the removal
// first, so it is not taken for a plant destroyed behind its health's back.
void retirarPlanta(GameObject& planta);

}  // namespace savia
