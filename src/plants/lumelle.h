#pragma once
#include "platform/engine.h"

namespace savia {

// The healing-orb plant: for a while after it is placed it scatters groups
// of healing orbs in the air around itself, then removes itself. The orbs
// stay when it goes.
class Lumelle : public Component {
  SAVIA_COMPONENT(Lumelle)
 public:
  SAVIA_FIELD(Template, objetoOriginal);
  SAVIA_FIELD(int, cantidadInstancias) = 3;
  SAVIA_FIELD(float, rangoInstanciacion) = 10;
  SAVIA_FIELD(float, alturaInstanciacion) = 2;
  SAVIA_FIELD(float, rangoAltura) = 1;
  SAVIA_FIELD(float, tiempoEntreInstancias) = 2;
  SAVIA_FIELD(float, tiempoParaDestruirse) = 10;

  void start() override;
  void update() override;

 private:
  void CrearGrupoDeInstancias();

  SAVIA_STATE(float, tiempoUltimoGrupo) = 0;
  SAVIA_STATE(float, tiempoInicio) = 0;
};

}  // namespace savia
