/*
 * Loads a configured scene on an input action or the Return key, both ending in CargarEscena.
 * isLoading stays set after an accepted request, so further presses are ignored.
 */
#include "flow/load_scene_event_handler.h"

#include "platform/input/actions.h"
#include "platform/input/player_input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_service.h"

namespace savia {

SAVIA_REGISTER(LoadSceneEventHandler)
SAVIA_ACTION_CALLBACK(LoadSceneEventHandler, LoadSceneFromInputEvent)

void LoadSceneEventHandler::LoadSceneFromInputEvent(const InputActionContext& context) {
  if (context.performed() && !isLoading) CargarEscena();
}

void LoadSceneEventHandler::update() {
  if (!isLoading && world().service<Input>().getKeyDown("Return")) CargarEscena();
}

void LoadSceneEventHandler::CargarEscena() {
  if (isLoading) return;
  if (sceneToLoad.empty()) {
    world().log().warning("LoadSceneEventHandler: No has asignado el nombre de la escena en el inspector.");
    return;
  }
  isLoading = true;
  PlayerInput* entrada = gameObject().getComponent<PlayerInput>();
  // Remembered so that a refused load does not switch on a PlayerInput that was already off.
  const bool entradaActiva = entrada && entrada->enabled();
  if (entrada) entrada->setEnabled(false);
  // Saving comes before the request, so preferences are saved even when the load is refused.
  world().service<PrefsService>().save();
  if (world().service<SceneService>().loadScene(sceneToLoad)) return;
  // Refused: the title stays usable.
  isLoading = false;
  if (entrada && entradaActiva) entrada->setEnabled(true);
}

}  // namespace savia
