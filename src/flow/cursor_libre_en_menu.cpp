/*
 * Frees and shows the cursor again in each late update.
 */
#include "flow/cursor_libre_en_menu.h"

namespace savia {

SAVIA_REGISTER(CursorLibreEnMenu)

void CursorLibreEnMenu::lateUpdate() { world().service<UiService>().setCursor(CursorLockMode::None, true); }

}  // namespace savia
