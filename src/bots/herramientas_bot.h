#pragma once
// What the bots that drive a hero share: picking a collider out of an
// overlap list, snapping points to the navigation mesh, the yaw-only aim, the
// agent's move, stop, escape and patrol steps, and the walking flag. Each bot
// keeps its own fields; the differences between bots are parameters here.
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "combat/collider_mas_cercano.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"

namespace savia::bot {

inline constexpr std::string_view kAnimCaminar = "isWalking";

// The first collider in list order whose transform lies closer than
// `distancia` to `desde` (strictly), or null.
Collider* primeroMasCercaQue(std::span<Collider* const> colliders, const glm::vec3& desde, float distancia);
// One sphere search of a bot: every collider within `radio` of `centro` on
// `capas`, in query order, unbounded, in one scratch list every bot shares
// (one thread). It is refilled by the next search, so use it at once and
// keep no pointer from it; its capacity stays, so a crowd costs no heap.
std::vector<Collider*>& consultarEsfera(World& world, const glm::vec3& centro, float radio, LayerMask capas);
// How many bot searches this run has made (benchmarks and tests count them).
std::uint64_t busquedasDeBots(World& world);

// The nearest collider within `radio` of `centro` on `capas`; the query is
// unbounded (the engine's recycled list), so a crowd never hides the nearest.
Handle<Transform> buscarMasCercano(World& world, const glm::vec3& centro, float radio, LayerMask capas);
// The same, among the colliders `acepta(const Collider&)` keeps.
template <class Acepta>
Handle<Transform> buscarMasCercanoQue(World& world, const glm::vec3& centro, float radio, LayerMask capas,
                                      Acepta&& acepta) {
  std::vector<Collider*>& lista = consultarEsfera(world, centro, radio, capas);
  std::erase_if(lista, [&](const Collider* c) { return !acepta(*c); });
  Collider* c = colliderMasCercano(lista, centro);
  lista.clear();
  return c ? c->transform().handle() : Handle<Transform>();
}
// The first collider of the query (not the nearest), or empty.
Handle<Transform> buscarPrimero(World& world, const glm::vec3& centro, float radio, LayerMask capas);

// Where a bot fires from: the shooter's muzzle, or the body without one.
glm::vec3 origenDeDisparo(const Handle<Transform>& boca, const Transform& cuerpo);
// The unit direction from that origin to `punto` (zero when they coincide).
glm::vec3 direccionDeDisparo(const Handle<Transform>& boca, const Transform& cuerpo, const glm::vec3& punto);

// One shot of a magazine shooter (VornakShoot, VornakInputController) under
// a bot: fired along `direccion`, one round spent, the display redrawn (the
// shooter's own Disparar spends nothing).
template <class Tirador>
void dispararGastando(Tirador& tirador, const glm::vec3& direccion, bool seMueve) {
  tirador.Disparar(direccion, seMueve);
  --tirador.municionActual;
  tirador.ActualizarUI();
}

// The nearest navigation-mesh point (any area) within `radio` of `punto`.
std::optional<glm::vec3> puntoDeMalla(World& world, const glm::vec3& punto, float radio);

inline constexpr float kDistanciaMinimaApuntado = 0.1f;
// One eased yaw-only turn of `cuerpo` toward `punto`: slerp by
// `velocidad` × `dt` (clamped to 1). Points within `distanciaMinima`
// horizontally leave the rotation alone (0: only the point straight above or
// below). True when it turned.
bool apuntarYaw(Transform& cuerpo, const glm::vec3& punto, float velocidad, float dt,
                float distanciaMinima = kDistanciaMinimaApuntado);

// Sends an enabled agent to `punto`, releasing it if stopped; the same point
// (within 1e-5) while the agent still has a path is left as it is, so asking
// every frame never replans. A disabled or missing agent is left alone.
void moverHacia(NavMeshAgent* agente, const glm::vec3& punto);

// How a bot's stop treats an agent that is still walking a path.
enum class Parada {
  Siempre,             // every stop halts the agent
  SoloLlegadoOSinRuta  // a soft stop halts only an agent that arrived or has no path
};
// A path left no longer than the stopping distance plus this counts as
// arrived for a soft stop.
inline constexpr float kMargenLlegadaParada = 0.1f;
// Halts an enabled agent. `completa` false is a soft stop, which `modo` may
// skip while the agent still walks (or plans) a path.
void detener(NavMeshAgent* agente, bool completa, Parada modo = Parada::Siempre);

struct ReglaEscape {
  float distancia = 5;     // how far from the bot the flee point lies
  float velocidad = 4.5f;  // agent speed while backing off
  // Speed when no mesh point is near the flee point (the raw point is still
  // given to the agent); unset: `velocidad` as well.
  std::optional<float> velocidadSinMalla;
  // false: the raw flee point goes to the agent, with no mesh search.
  bool ajustarAMalla = true;
};
// Backs `bot` off away from `enemigo` along the straight line, to the mesh
// point nearest the flee point within `distancia`, or to the raw flee point.
void escapar(World& world, const Transform& bot, NavMeshAgent* agente, const glm::vec3& enemigo, const ReglaEscape& regla);

struct ReglaPatrulla {
  float radio = 5;                // radius of the area around the centre
  float tiempoNuevoPunto = 5;     // longest walk before a new point is drawn
  float margenLlegada = 0.5f;     // beyond the stopping distance, still arrived
  // A point drawn in the ball of `radio` and snapped to the mesh within
  // `radio` (a draw with no mesh near is redrawn next frame), the agent
  // released; or, with `disco`, a point of the horizontal disc at the
  // centre's height, given raw, a stopped agent left stopped.
  bool disco = false;
  // true: a new point needs both the arrival and `tiempoSiguiente`;
  // false: either of them.
  bool llegadaYTiempo = false;
};
// One patrol step around `centro`: when the agent has (nearly) arrived and/or
// `tiempoSiguiente` has come (as the rule says), draws a new point and sends
// the agent there. A path still being planned is not arrived.
// True when a new point was set (and `tiempoSiguiente` moved on).
bool patrullar(World& world, NavMeshAgent& agente, const glm::vec3& centro, const ReglaPatrulla& regla,
               float& tiempoSiguiente);

// Whether an agent is walking: moving faster than `umbral` units/s, and with
// `exigirEnMarcha` also enabled and not stopped.
bool camina(const NavMeshAgent* agente, float umbral, bool exigirEnMarcha);
// Writes the walking flag on `animator`, if any.
void marcarCaminar(Animator* animator, bool valor);

}  // namespace savia::bot
