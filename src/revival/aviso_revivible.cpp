/*
 * Logs a warning with the handler's name and both object paths if the health component has
 * destruirAlMorir set, and otherwise stays silent.
 */
#include "revival/aviso_revivible.h"

namespace savia {

void avisarSiNoRevivible(const Component& handler, std::string_view nombreHandler, const SaludEntidad& salud) {
  if (!salud.destruirAlMorir) return;
  handler.world().log().warning("{0} en \"{1}\": la SaludEntidad de \"{2}\" destruye su objeto al morir; no se podrá revivir",
                                nombreHandler, handler.gameObject().path(), salud.gameObject().path());
}

}  // namespace savia
