#pragma once
#include <nlohmann/json.hpp>

namespace savia {

class World;
class GameObject;
class Component;

// Every scene object (id, path, name, flags, layer, world pose, local scale)
// with every component's tuning fields and, apart, its run-time state, in
// creation order; with the engine's time scale, cursor and quality/display
// state.
nlohmann::json dumpWorld(World& world);
nlohmann::json dumpObject(GameObject& object);
// A component's run-time state: its declared state fields and what the
// engine keeps for it (a body's velocity, an animator's parameters and
// states, whether a sound plays or is paused).
nlohmann::json dumpState(Component& component);

}  // namespace savia
