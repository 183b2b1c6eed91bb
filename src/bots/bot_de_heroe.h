#pragma once
#include <glm/glm.hpp>

#include <string_view>

#include "bots/herramientas_bot.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/navigation/navigation.h"

namespace savia {

// Where the bots built on BotDeHeroe differ, fixed by each bot's type.
struct EstiloDeBot {
  // A flee point with no mesh near is walked to at walking speed, not at
  // the escape speed.
  bool escapeSinMallaAlPaso = false;
  bot::Parada parada = bot::Parada::Siempre;
};

// What the bots that take a hero over for good share (the Vornak, Durvik and
// touch-controller bots): their search, chase, escape and patrol tuning, the
// current target and patrol centre, and the toolkit steps with those numbers.
// Each bot drives its own hero components; where bots differ, the difference
// is an argument of the constructor.
class BotDeHeroe : public Component {
  SAVIA_COMPONENT_BASE(BotDeHeroe)
 public:
  static constexpr std::string_view Anim_Walking = bot::kAnimCaminar;
  static constexpr float kRadioBusquedaCentro = 100;
  static constexpr float kVelocidadCaminar = 0.01f;

  SAVIA_FIELD(LayerMask, targetLayer);
  SAVIA_FIELD(float, rangoDeteccion) = 15;
  SAVIA_FIELD(float, distanciaAtaque) = 8;
  SAVIA_FIELD(float, velocidadMovimiento) = 3;
  SAVIA_FIELD(float, velocidadRotacion) = 5;
  SAVIA_FIELD(float, distanciaCriticaDeEscape) = 3;
  SAVIA_FIELD(float, distanciaObjetivoEscape) = 5;
  SAVIA_FIELD(float, velocidadEscape) = 4.5f;
  SAVIA_FIELD(LayerMask, layerObjetoPatrulla);
  SAVIA_FIELD(float, radioPatrulla) = 5;
  SAVIA_FIELD(float, tiempoNuevoPuntoPatrulla) = 5;

  // The hero shooter this bot fires through, when it drives one on its own
  // object (null otherwise).
  virtual Component* disparadorConducido() const { return nullptr; }

  // Read-only views, for tests and tools.
  bool Activo() const { return estaActivo; }
  Transform* ObjetivoActual() const { return objetivoActual.get(); }
  Transform* CentroPatrulla() const { return objetivoPatrullaCentral.get(); }

 protected:
  explicit BotDeHeroe(EstiloDeBot estilo = {}) : estilo_(estilo) {}

  // Takes the agent of the own object; false (and nothing else done) without one.
  bool TomarAgente();
  // The start every such bot makes once it has its agent: walking speed, the
  // given stopping distance, the patrol centre and the first patrol time.
  void PrepararAgente(float distanciaDeParada);
  // Stops the bot for good: halts the agent and clears the walking flag.
  void Desactivar(Animator* animator);

  // The toolkit steps, with this bot's numbers.
  void BuscarObjetivoPatrullaCentral();
  void BuscarObjetivo();
  void MoverEnPatrulla();
  void ApuntarAObjetivo(const glm::vec3& targetPos);
  void IntentarEscape(const glm::vec3& posicionEnemigo);
  void MoverHaciaObjetivo(const glm::vec3& targetPos);
  void DetenerMovimiento(bool detenerCompletamente);
  // Whether the agent walks: enabled, not stopped, faster than 0.01 u/s.
  bool Caminando() const;

  // One decision of a bot that fights its nearest target: aim at it, back
  // off at or within the critical distance or walk up to it, and `Atacar()`
  // within attack range; with no target, patrol at walking speed.
  void DecidirContraObjetivo();
  virtual void Atacar() {}

  float ahora() const { return static_cast<float>(world().time().time); }
  // Whether the game time has reached `t` (with the engine's slack).
  bool alcanzado(float t) const;

  SAVIA_STATE(Handle<NavMeshAgent>, agent);
  SAVIA_STATE(Handle<Transform>, objetivoActual);
  SAVIA_STATE(Handle<Transform>, objetivoPatrullaCentral);
  SAVIA_STATE(float, tiempoSiguientePatrulla) = 0;
  SAVIA_STATE(bool, estaActivo) = true;

 private:
  const EstiloDeBot estilo_;  // fixed by the bot's type
};

}  // namespace savia
