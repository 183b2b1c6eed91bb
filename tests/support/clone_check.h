#pragma once
#include <string>
#include <vector>

#include "platform/engine.h"

namespace savia::test {

// Puts one component of `type` on a fresh object with a child, runs two
// frames so it is started, clones the object (inactive, so the clone's hooks
// do not run) and compares the dumped fields of both (a transient field of
// the clone with a new component's instead). Returns one line per
// field that differs, naming type and field; references into the cloned tree
// are compared as if the clone's root were the original's. Empty when the
// component destroyed its own object before it could be cloned.
std::vector<std::string> cloneMismatches(World& world, const TypeInfo& type);

// The same for every registered component type of the engine and the game
// (the test programs' own components are made for their tests and skipped).
std::vector<std::string> cloneMismatchesOfAllTypes(World& world);

}  // namespace savia::test
