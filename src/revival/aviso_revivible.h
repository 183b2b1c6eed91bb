#pragma once
#include <string_view>

#include "combat/salud_entidad.h"
#include "platform/engine.h"

namespace savia {

// Warns once, at set-up, when a revival handler watches a health component
// that destroys its object on death: the fallen hero would be gone before
// the handler could bring it back.
void avisarSiNoRevivible(const Component& handler, std::string_view nombreHandler, const SaludEntidad& salud);

}  // namespace savia
