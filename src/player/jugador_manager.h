#pragma once
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "player/destello_golpe.h"

namespace savia {

// Decides which hero of the battle the player controls; the others go to
// their companion bots. Q hands control to another hero at random, Tab flips
// between each hero's two cameras, a fallen controlled hero gives way to the
// first one left, and with no hero left two object lists are switched (and
// switched back once a revived hero stands again). A hit on the hero under
// control flashes the screen red with a thud.
class JugadorManager : public Component {
  SAVIA_COMPONENT(JugadorManager)
 public:
  static constexpr std::string_view kMapaJugador = "Jugador";
  static constexpr std::string_view kMapaUI = "UI";
  static constexpr std::string_view kTeclaCambio = "Q";
  static constexpr std::string_view kTeclaCamara = "Tab";

  SAVIA_FIELD(std::vector<Handle<GameObject>>, jugadores);
  SAVIA_FIELD(std::vector<Handle<Camera>>, camarasPrimarias);
  SAVIA_FIELD(std::vector<Handle<Camera>>, camarasSecundarias);
  SAVIA_FIELD(std::vector<Handle<GameObject>>, jugadoresNoSeleccionables);
  SAVIA_FIELD(std::vector<Handle<GameObject>>, objetosADesactivar);
  SAVIA_FIELD(std::vector<Handle<GameObject>>, objetosAActivar);
  SAVIA_STATE(Handle<GameObject>, jugadorActual);
  SAVIA_FIELD(bool, usandoCamaraSecundaria) = false;
  // The all-down lists are switched: undone when a selectable hero is back.
  SAVIA_STATE(bool, todosCaidos) = false;

  GameObject* ObtenerJugadorActual() const { return jugadorActual.get(); }
  const DestelloGolpe& Destello() const { return destello_; }
  // Player mode (true) or bot mode for one hero: every hero controller
  // (ControlHeroe) on it, its PlayerMovement when a controller leaves that to
  // us, its companion bot, the bots of its shooter (enabled exactly in bot
  // mode), agent and input map. A missing hero is ignored.
  static void ConfigurarJugador(GameObject* jugador, bool esJugador);

  void start() override;
  void update() override;

 private:
  void CambiarJugador();
  void ForzarCambioDeJugador();
  void ActualizarCamaras();
  void DesactivarTodasCamaras();
  void RevisarJugadoresActivos();
  void ConfigurarTodos();
  bool esNoSeleccionable(const GameObject* jugador) const;
  // Listed, allowed, still there and active in the hierarchy.
  bool esSeleccionable(const GameObject* jugador) const;
  void escucharGolpes();

  DestelloGolpe destello_;
};

}  // namespace savia
