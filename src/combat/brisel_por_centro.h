#pragma once
#include <glm/glm.hpp>

#include "combat/normalizar.h"
#include "platform/engine.h"

namespace savia {

class Collider;

// The projectile the hero weapons fire. It flies straight, tests each frame's
// stretch of flight with a ray and, on the first contact, hurts (or heals)
// what it hit and what stands around the point, then goes.
class BriselPorCentro : public Component {
  SAVIA_COMPONENT(BriselPorCentro)
 public:
  static constexpr float kDuracionEfecto = 2;

  float velocidad = 20;
  float distanciaMaxima = 50;
  int danioDirecto = 10;
  int danioMedio = 6;
  int danioMinimo = 3;
  float radioExplosion = 5;
  bool activarCuracion = false;
  float cantidadCuracionImpacto = 15;
  float cantidadCuracionArea = 8;
  float radioCuracion = 5;
  bool puedeDanarSaludEntidad = false;
  LayerMask layerZombies;
  LayerMask layerObstaculos;
  LayerMask layerCurables;
  Template efectoImpacto;
  glm::vec3 direccionMovimiento{0};
  float distanciaRecorrida = 0;

  static void reflect(Reflect<BriselPorCentro>& r) {
    r.field("velocidad", &BriselPorCentro::velocidad)
        .field("distanciaMaxima", &BriselPorCentro::distanciaMaxima)
        .field("danioDirecto", &BriselPorCentro::danioDirecto)
        .field("danioMedio", &BriselPorCentro::danioMedio)
        .field("danioMinimo", &BriselPorCentro::danioMinimo)
        .field("radioExplosion", &BriselPorCentro::radioExplosion)
        .field("activarCuracion", &BriselPorCentro::activarCuracion)
        .field("cantidadCuracionImpacto", &BriselPorCentro::cantidadCuracionImpacto)
        .field("cantidadCuracionArea", &BriselPorCentro::cantidadCuracionArea)
        .field("radioCuracion", &BriselPorCentro::radioCuracion)
        .field("puedeDanarSaludEntidad", &BriselPorCentro::puedeDanarSaludEntidad)
        .field("layerZombies", &BriselPorCentro::layerZombies)
        .field("layerObstaculos", &BriselPorCentro::layerObstaculos)
        .field("layerCurables", &BriselPorCentro::layerCurables)
        .field("efectoImpacto", &BriselPorCentro::efectoImpacto)
        .field("direccionMovimiento", &BriselPorCentro::direccionMovimiento)
        .field("distanciaRecorrida", &BriselPorCentro::distanciaRecorrida);
  }

  // Called once by the shooter right after cloning the template.
  void InicializarDireccion(const glm::vec3& direccion);

  // Area damage for a collider whose object stands `distancia` from the point.
  int DanioPorDistancia(float distancia) const;

  void update() override;

 private:
  void Impactar(GameObject& golpeado, const glm::vec3& punto);
  void DanioEnArea(GameObject& golpeado, const glm::vec3& punto);
  void CuracionEnArea(GameObject& golpeado, const glm::vec3& punto);
  void EfectoDeImpacto(const glm::vec3& punto);
};

}  // namespace savia
