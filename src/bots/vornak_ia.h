#pragma once
#include <glm/glm.hpp>

#include <optional>
#include <string_view>

#include "heroes/quibber_bomb.h"
#include "heroes/vornak_shoot.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/navigation/navigation.h"

namespace savia {

// The companion bot of a switchable Vornak hero: while the player controls
// another hero it keeps near the main player, flees zombies that come too
// close, fires bursts at the nearest zombie through a clear line of fire and
// side-steps to find one. Character switching hands the hero over with
// ActivarIA.
class VornakIA : public Component {
  SAVIA_COMPONENT(VornakIA)
 public:
  static constexpr std::string_view Anim_Walking = "isWalking";
  static constexpr float kAlturaApuntado = 1.5f;
  static constexpr float kAlturaLateral = 0.5f;
  static constexpr float kDistanciaHuida = 4;
  static constexpr float kRadioBusquedaMalla = 2;
  static constexpr float kRadioDestinoSeguro = 5;
  static constexpr float kPasoLateral = 2;
  static constexpr float kPasoAlejarse = 2;
  static constexpr float kRadioDeambular = 3;
  static constexpr float kVelocidadCaminar = 0.1f;

  float radioDeteccion = 15;
  float rangoDisparo = 12;
  float distanciaSeguraDisparo = 6;
  LayerMask layerZombies;
  LayerMask layerObstaculos;
  Handle<Transform> jugadorPrincipal;
  float distanciaMaxJugador = 12;
  float distanciaMinJugador = 5;
  int disparosPorRafaga = 3;
  float tiempoEntreRafagas = 1;
  Handle<QuibberBomb> quibberBombScript;

  static void reflect(Reflect<VornakIA>& r) {
    r.field("radioDeteccion", &VornakIA::radioDeteccion)
        .field("rangoDisparo", &VornakIA::rangoDisparo)
        .field("distanciaSeguraDisparo", &VornakIA::distanciaSeguraDisparo)
        .field("layerZombies", &VornakIA::layerZombies)
        .field("layerObstaculos", &VornakIA::layerObstaculos)
        .field("jugadorPrincipal", &VornakIA::jugadorPrincipal)
        .field("distanciaMaxJugador", &VornakIA::distanciaMaxJugador)
        .field("distanciaMinJugador", &VornakIA::distanciaMinJugador)
        .field("disparosPorRafaga", &VornakIA::disparosPorRafaga)
        .field("tiempoEntreRafagas", &VornakIA::tiempoEntreRafagas)
        .field("disparosRestantes", &VornakIA::disparosRestantes)
        .field("tiempoSiguienteDisparo", &VornakIA::tiempoSiguienteDisparo)
        .field("tiempoSiguienteRafaga", &VornakIA::tiempoSiguienteRafaga)
        .field("agent", &VornakIA::agent)
        .field("shooter", &VornakIA::shooter)
        .field("objetivoActual", &VornakIA::objetivoActual)
        .field("animator", &VornakIA::animator)
        .field("activa", &VornakIA::activa)
        .field("quibberBombScript", &VornakIA::quibberBombScript);
  }

  // true: the bot takes the hero; false: the player does.
  void ActivarIA(bool estado);
  bool Activa() const { return activa; }
  Transform* ObjetivoActual() const { return objetivoActual.get(); }
  int DisparosRestantes() const { return disparosRestantes; }

  void start() override;
  void update() override;

 private:
  void TomarComponentes();
  void DispararAlObjetivo();
  bool TieneLineaDeTiro();
  // The nearest mesh point beside the bot with a clear view of the target.
  std::optional<glm::vec3> BuscarPosicionLateral();
  glm::vec3 destinoSeguro(const glm::vec3& direccion, float distancia);
  void MoverA(const glm::vec3& destino);
  glm::vec3 puntoDeApuntado() const;
  glm::vec3 origenDeDisparo() const;
  void caminar(bool valor);

  int disparosRestantes = 0;
  float tiempoSiguienteDisparo = 0;
  float tiempoSiguienteRafaga = 0;
  Handle<NavMeshAgent> agent;
  Handle<VornakShoot> shooter;
  Handle<Transform> objetivoActual;
  Handle<Animator> animator;
  bool activa = false;
};

}  // namespace savia
