#pragma once
#include <string>

namespace savia {

class World;

// Asks for the scene `nombre`; on a refusal (the engine has logged why) adds
// an error naming the scene and asking that the name be checked and the
// scene be part of the build. True when the request was accepted.
bool pedirEscenaOInformar(World& world, const std::string& nombre);

}  // namespace savia
