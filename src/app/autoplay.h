#pragma once
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/service.h"

namespace savia {

class GameObject;
class ZombieContador;

// What happened in one autoplayed battle.
struct ResumenBatalla {
  enum class Final { SinTerminar, Completado, TodosCaidos, SinBatalla };
  Final final = Final::SinTerminar;
  int oleadasSuperadas = 0;
  int oleadasTotales = 0;
  int zombisSoltados = 0;
  int zombisEliminados = 0;
  int heroes = 0;
  int heroesCaidos = 0;     // falls (a hero can fall several times)
  int heroesRevividos = 0;
  int heroesPerdidos = 0;   // gone for good
  double tiempoJuego = 0;   // game seconds
  long fotogramas = 0;
};

// The demo mode: every hero is handed to its bot the frame it would answer
// the player, and the battle is watched until the wave director declares the
// game complete or no hero is left standing. Both runners create it before
// the scene loads, stop once finished() says so and print summaryText().
//
// It watches through the components' public state only, so it changes
// nothing in the battle beyond taking the player out of it.
class Autoplay : public Service {
 public:
  // After the battle has ended the run goes on this long (game seconds), so
  // a window shows the final banner before it closes.
  static constexpr double kEsperaFinal = 2;
  // The upper bound of an autoplayed run when the command line gives none.
  static constexpr double kLimitePorDefecto = 1200;

  explicit Autoplay(World& world);

  void afterUpdate() override;
  void lateFrame() override;

  bool finished() const { return terminado_; }
  const ResumenBatalla& resumen() const { return resumen_; }
  // The one-screen summary printed when the run ends.
  std::string summaryText() const;

 private:
  void entregarHeroesABots();
  void vigilarOleadas();
  void vigilarZombis();
  void vigilarHeroes();
  void comprobarFinal();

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
  };

  ResumenBatalla resumen_;
  std::vector<Zombi> zombis_;
  std::vector<Heroe> heroes_;
  bool heroesVistos_ = false;
  bool oleadaEnCurso_ = false;
  bool esperandoFinal_ = false;
  bool batallaVista_ = false;
  double finEn_ = -1;  // game time the battle ended, or -1
  bool terminado_ = false;
};

}  // namespace savia
