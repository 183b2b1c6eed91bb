#pragma once
#include <vector>

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// Keyboard pause for scenes without the settings panel: Escape stops time,
// shows the pause label and switches off every other game behaviour of the
// scene; the next Escape undoes exactly that. While paused the scene is
// dimmed behind the label, the look cameras' crosshairs are hidden and the
// cursor is free; resuming gives the cursor back as it was.
class PauseUI : public Component {
  SAVIA_COMPONENT(PauseUI)
 public:
  SAVIA_FIELD(Handle<UiText>, pauseText);
  SAVIA_STATE(bool, isPaused) = false;
  // What the current pause switched off, in the order found.
  SAVIA_FIELD(std::vector<Handle<Component>>, scriptsToDisable);

  void start() override;
  void update() override;

  void PauseGame();
  void ResumeGame();

  // Whether a pause switches this component off: game behaviours and the
  // pieces that turn player input into actions do; the engine's own
  // components (animation, sound, physics, navigation, rendering, the
  // displayed UI) are frozen by the time scale instead and are left alone,
  // since switching them off would reset or tear down their state.
  static bool seDesactivaEnPausa(const Component& c);

  // The dimming layer: a screen canvas just below the label's ("FondoPausa").
  static constexpr Color kColorFondo{0, 0, 0, 0.6f};
  static constexpr int kOrdenSinTexto = 1000;  // over everything when there is no label
  GameObject* Fondo() const { return fondo_.get(); }

 private:
  void mostrarTexto(bool visible);
  void crearFondo();
  void ocultarPunteros();

  Handle<GameObject> fondo_;
  Cursor cursorAntes_;
};

}  // namespace savia
