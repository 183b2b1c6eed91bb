#include "platform/render/terrain.h"

namespace savia {

SAVIA_REGISTER(Terrain)

}  // namespace savia
