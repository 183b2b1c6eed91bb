/*
 * Crosses between the controller interface and its scene object; casting a controller that is no
 * Component throws std::bad_cast.
 */
#include "player/control_heroe.h"

namespace savia {

GameObject& objetoDe(const ControlHeroe& control) { return dynamic_cast<const Component&>(control).gameObject(); }

std::vector<ControlHeroe*> controlesDe(const GameObject& heroe) { return heroe.getComponents<ControlHeroe>(); }

}  // namespace savia
