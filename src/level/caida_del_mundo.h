#pragma once
#include <string>
#include <vector>

#include "platform/engine.h"

namespace savia {

// The floor under the world: one per level. A hero or ally (on `capasHeroes`)
// whose object drops below `alturaMinima` is put back at the level's
// "Aparicion" at rest and loses `dañoPorCaida` through its health, so a fall
// that kills it goes to its revive flow where the others can reach it. A
// zombie (on `capasZombies`) below it dies through its own counter, which
// also lets the wave it holds open end; a zombie-layer object without any
// health is removed.
class CaidaDelMundo : public Component {
  SAVIA_COMPONENT(CaidaDelMundo)
 public:
  static constexpr const char* kNombreAparicion = "Aparicion";

  SAVIA_FIELD(float, alturaMinima) = -10;
  SAVIA_FIELD(LayerMask, capasHeroes);
  SAVIA_FIELD(LayerMask, capasZombies);
  SAVIA_FIELD(float, dañoPorCaida) = 25;

  void update() override;

 private:
  void Recoger(LayerMask capas, std::vector<Handle<GameObject>>& caidos) const;
  void DevolverHeroe(GameObject& heroe);
  void MatarZombie(GameObject& zombie);

  // Scratch lists, kept so a frame with falls allocates nothing once warm.
  std::vector<Handle<GameObject>> heroesCaidos_;
  std::vector<Handle<GameObject>> zombiesCaidos_;
  // Warned once per level: without "Aparicion" a fallen hero cannot be put back.
  bool avisadoSinAparicion_ = false;
};

}  // namespace savia
