#pragma once
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/service.h"

namespace savia {

class CanvasManager;
class GameObject;
class SelectorDeJugador;
class UiButton;
class ZombieContador;
struct CommandLine;

// What happened in one autoplayed battle (and, through the menus, on the way).
struct ResumenBatalla {
  // Detenido: the flow stopped on the way (a scene refused, a missing button).
  enum class Final { SinTerminar, Completado, TodosCaidos, SinBatalla, Detenido };
  Final final = Final::SinTerminar;
  std::string escena;        // the battle's scene (the active one when there was none)
  int oleadasSuperadas = 0;
  int oleadasTotales = 0;
  int zombisSoltados = 0;
  int zombisEliminados = 0;
  int heroes = 0;
  int heroesCaidos = 0;     // falls (a hero can fall several times)
  int heroesRevividos = 0;
  int heroesPerdidos = 0;   // gone for good
  double tiempoJuego = 0;   // game seconds
  double mayorPausa = 0;    // longest stretch, in game seconds, of a running wave with no zombie alive
  long fotogramas = 0;
  std::vector<std::string> recorrido;  // the scenes visited, in order (the whole flow only)
  bool llegoAlFinal = false;           // the closing scene was reached
};

// The demo mode. Every hero is handed to its bot the frame it would answer
// the player, and the battle is watched until the wave director declares the
// game complete or no hero is left standing.
//
// Started on a battle scene it only watches that battle. Started on the
// project's start scene (recorrerFlujo) it also plays the way a player
// would: Return through the intro and the title, "Jugar" and the zone's
// button in the main menu, the hero option and the start button in the
// selection, and E into the closing scene once the battle is won.
//
// It watches through the components' public state only, and acts through
// buttons and keys only, so it changes nothing in the game beyond taking the
// player out of it.
class Autoplay : public Service {
 public:
  // After the battle has ended the run goes on this long (game seconds), so
  // a window shows the final banner before it closes.
  static constexpr double kEsperaFinal = 2;
  // The upper bound of an autoplayed run when the command line gives none.
  static constexpr double kLimitePorDefecto = 1200;
  // A menu scene that has not moved on after this many frames has stopped
  // the flow (a refused scene, a missing button): the run ends and says so.
  static constexpr long kFotogramasAtascado = 300;

  explicit Autoplay(World& world);

  // Plays the whole flow: zone 1..6 in the zone menu, `heroe` the index of
  // the hero option in the selection.
  void recorrerFlujo(int zona, int heroe);

  void afterUpdate() override;
  void lateFrame() override;

  bool finished() const { return terminado_; }
  const ResumenBatalla& resumen() const { return resumen_; }
  // The one-screen summary printed when the run ends.
  std::string summaryText() const;

 private:
  void seguirEscena();
  void pilotar();
  void pilotarMenu(CanvasManager& menu);
  void pilotarSeleccion(SelectorDeJugador& selector);
  bool pulsarBoton(const Handle<UiButton>& boton, const char* que);
  void pulsarTecla(const char* tecla);
  void entregarHeroesABots();
  void vigilarOleadas();
  void vigilarZombis();
  void vigilarPausa();
  void vigilarHeroes();
  void comprobarFinal();
  void terminar();
  // Ends a flow that cannot go on, with a warning saying why.
  void detener(const std::string& aviso);

  struct Zombi {
    Handle<ZombieContador> contador;
    bool conVida = false;
    bool eliminado = false;
  };
  struct Heroe {
    Handle<GameObject> objeto;
    std::string nombre;
    bool activo = true;
    bool perdido = false;
    bool aliado = false;  // an allied bot on "Aliados", not one of the player's heroes
  };

  ResumenBatalla resumen_;
  std::vector<Zombi> zombis_;
  std::vector<Heroe> heroes_;
  bool oleadaEnCurso_ = false;
  double pausaDesde_ = -1;  // game time since which a running wave has had no zombie alive (-1: none)
  bool esperandoFinal_ = false;
  bool batallaVista_ = false;
  double finEn_ = -1;  // game time the battle ended, or -1
  bool terminado_ = false;

  // The whole flow.
  bool flujo_ = false;
  int zona_ = 1;
  int heroe_ = 0;
  std::string escena_;          // the scene the flow is in
  long fotogramasEnEscena_ = 0;
  int paso_ = 0;                // what has been done in this scene
  std::string teclaPulsada_;    // released in the next frame
  std::string escenaFinal_;     // the closing scene the battle's director names
  bool pulsadaE_ = false;
};

// Makes the run's autoplay from the command line: the whole flow when no
// scene is named, else the battle of that scene alone.
Autoplay& startAutoplay(World& world, const CommandLine& commandLine);

}  // namespace savia
