#include "platform/render/light.h"

namespace savia {

SAVIA_REGISTER(Light)

}  // namespace savia
