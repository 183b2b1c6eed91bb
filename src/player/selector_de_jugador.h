#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "player/jugador_opcion.h"

namespace savia {

// Runs the hero selection scene and carries the choice into the battle. It
// takes over the zone the zone menu stored, shows one preview per hero
// option, and on start loads that zone's battle scene. It survives the load,
// spawns the chosen hero at the battle's spawn point one frame after the
// battle entered, and one frame later destroys itself. The pick stays for the
// rest of the run (the next visit preselects it; a battle loaded without a
// selector spawns it through AparicionJugadorElegido). One selector lives at a
// time: a later one destroys itself.
class SelectorDeJugador : public Component {
  SAVIA_COMPONENT(SelectorDeJugador)
 public:
  static constexpr std::string_view kPuntoAparicion = "Aparicion";

  // Entry z - 1 is the battle scene of zone z; the level replaces the placeholders.
  SAVIA_FIELD(std::vector<std::string>, escenasFinales){"NombreEscena1", "NombreEscena2", "NombreEscena3",
                                                        "NombreEscena4", "NombreEscena5", "NombreEscena6"};
  SAVIA_FIELD(std::string, nombreEscenaMenuPrincipal) = "MenuPrincipal";
  // The zone taken over from the zone menu before the first frame.
  SAVIA_STATE(int, escenaIndexFinal) = 0;
  SAVIA_FIELD(std::string, nombrePuntoAparicion){kPuntoAparicion};
  SAVIA_FIELD(std::vector<JugadorOpcion>, opcionesJugador);
  // Template i belongs to option i. Template files: an object of the
  // selection scene dies with it before the hero is spawned.
  SAVIA_FIELD(std::vector<Template>, prefabsDeJuego);
  SAVIA_FIELD(Handle<UiButton>, botonVolverMenu);
  SAVIA_FIELD(Handle<UiButton>, botonEmpezarJugar);

  static void reflect(Reflect<SelectorDeJugador>& r) {
    r.operation<&SelectorDeJugador::SeleccionarJugador>("SeleccionarJugador");
    r.message<&SelectorDeJugador::EmpezarJugar>("EmpezarJugar");
    r.message<&SelectorDeJugador::VolverAlMenu>("VolverAlMenu");
  }

  // The one live selector of this run (null when none, or when it is being destroyed).
  static SelectorDeJugador* Instance(World& world);
  // The option picked last in this run (0 before any pick).
  static int& jugadorSeleccionadoIndex(World& world);
  // The template of the hero picked last in this run (empty before any pick).
  static Template& prefabJugadorElegido(World& world);

  // Picks option `index`: shows only its preview and chooses its template.
  // An index without an option or a template is an error and changes nothing.
  void SeleccionarJugador(int index);
  // Loads the battle scene of the zone taken over, after checking the
  // choice; a refused load frees the cursor again so the player can go on.
  void EmpezarJugar();
  // Back to the main menu; the selector ends with the selection scene.
  void VolverAlMenu();

  // The hero spawn, for the selector and for a battle loaded without one: one
  // frame after it starts, clones `plantilla` at the active object named
  // `nombrePunto`, keeps it active through its first frame and logs it
  // (the line ends with `cierre`). A missing point or template is an error.
  static Routine AparecerJugador(World& world, Template plantilla, std::string nombrePunto, std::string cierre);

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void ConfigurarListeners();
  void conectar(const Handle<UiButton>& boton, std::function<void()> accion);
  void avisarPlantillasDeEscena();
  void alCargarEscena(const std::string& nombre);
  void liberarCursor();
  Routine RutinaAparicion();

  bool esDuplicado_ = false;  // a later selector: it only destroys itself
  ListenerId escenaCargada_{};
  RoutineSlot aparicion_{this};
};

}  // namespace savia
