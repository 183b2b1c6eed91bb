/*
 * Registers PhysicsProbe here, since several test files include its header.
 */
#include "physics_fixture.h"

namespace savia::test {
SAVIA_REGISTER(PhysicsProbe)
}
