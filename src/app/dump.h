#pragma once
#include <nlohmann/json.hpp>

namespace savia {

class World;
class GameObject;

// Every scene object (path, name, flags, layer, world pose) with every
// component's declared fields, in creation order.
nlohmann::json dumpWorld(World& world);
nlohmann::json dumpObject(GameObject& object);

}  // namespace savia
