/*
 * Turns a bot's own numbers into searches, aim and agent orders. buscarMasCercano() and
 * buscarPrimero() fill the shared list, pick from it and empty it before they return a handle.
 * escapar() and the mesh form of patrullar() end in moverHacia(), which releases a stopped agent
 * and drops repeated destinations. What must last between frames for one bot, such as its next
 * patrol time, stays with the caller and is passed in.
 */
#include "bots/herramientas_bot.h"

#include "combat/girar_en_yaw.h"
#include "combat/normalizar.h"
#include "platform/core/run_scoped.h"
#include "platform/core/time.h"

namespace savia::bot {

Collider* primeroMasCercaQue(std::span<Collider* const> colliders, const glm::vec3& desde, float distancia) {
  for (Collider* c : colliders)
    if (glm::distance(desde, c->transform().position()) < distancia) return c;
  return nullptr;
}

namespace {
struct BusquedasDeBots {
  std::uint64_t cuenta = 0;
};
}  // namespace

std::vector<Collider*>& consultarEsfera(World& world, const glm::vec3& centro, float radio, LayerMask capas) {
  // Refilled by each search and emptied by its user, so a crowd in reach
  // costs no allocation once warm (the game runs on one thread).
  static std::vector<Collider*> lista;
  ++runScoped<BusquedasDeBots>(world).cuenta;
  world.service<PhysicsService>().overlapSphere(centro, radio, lista, capas);
  return lista;
}

std::uint64_t busquedasDeBots(World& world) { return runScoped<BusquedasDeBots>(world).cuenta; }

Handle<Transform> buscarMasCercano(World& world, const glm::vec3& centro, float radio, LayerMask capas) {
  return buscarMasCercanoQue(world, centro, radio, capas, [](const Collider&) { return true; });
}

Handle<Transform> buscarPrimero(World& world, const glm::vec3& centro, float radio, LayerMask capas) {
  std::vector<Collider*>& lista = consultarEsfera(world, centro, radio, capas);
  // front() needs at least one element, so an empty search gives an empty handle. The handle is
  // taken before the list is cleared.
  Handle<Transform> primero = lista.empty() ? Handle<Transform>() : lista.front()->transform().handle();
  lista.clear();
  return primero;
}

glm::vec3 origenDeDisparo(const Handle<Transform>& boca, const Transform& cuerpo) {
  const Transform* b = boca.get();
  return b ? b->position() : cuerpo.position();
}

glm::vec3 direccionDeDisparo(const Handle<Transform>& boca, const Transform& cuerpo, const glm::vec3& punto) {
  return normalizarOCero(punto - origenDeDisparo(boca, cuerpo));
}

std::optional<glm::vec3> puntoDeMalla(World& world, const glm::vec3& punto, float radio) {
  NavMeshHit hit;
  if (!world.service<NavigationService>().samplePosition(punto, radio, hit)) return std::nullopt;
  return hit.position;
}

bool apuntarYaw(Transform& cuerpo, const glm::vec3& punto, float velocidad, float dt, float distanciaMinima) {
  // The product is a fraction of the angle still left, so the turn slows as it closes: speed 5
  // with a 0.02 s frame covers a tenth of it.
  return girarEnYaw(cuerpo, punto, velocidad * dt, distanciaMinima);
}

void moverHacia(NavMeshAgent* agente, const glm::vec3& punto) {
  if (!agente || !agente->enabled()) return;
  // Released before the repeat test below, so an agent halted on its way to this same point goes
  // on without a new destination being set.
  if (agente->isStopped) agente->isStopped = false;
  const glm::vec3 diferencia = agente->destination() - punto;
  // Squared lengths are compared, so 1e-10 stands for 1e-5 units. The path test is needed too: an
  // agent that holds this destination but has no path must be sent again.
  if (agente->hasPath() && glm::dot(diferencia, diferencia) < 1e-10f) return;
  agente->setDestination(punto);
}

void detener(NavMeshAgent* agente, bool completa, Parada modo) {
  if (!agente || !agente->enabled()) return;
  // Still walking a path, or planning one (whose length reads 0 meanwhile):
  // a soft stop leaves it.
  if (!completa && modo == Parada::SoloLlegadoOSinRuta && agente->hasPath() &&
      (agente->pathPending() || agente->remainingDistance() > agente->stoppingDistance + kMargenLlegadaParada))
    return;
  agente->isStopped = true;
}

void escapar(World& world, const Transform& bot, NavMeshAgent* agente, const glm::vec3& enemigo, const ReglaEscape& regla) {
  const glm::vec3 yo = bot.position();
  // With the bot at x = 2, the enemy at x = 0 and a distance of 5, the flee point is x = 7. If
  // both stand on the same spot the direction is zero and the flee point is the bot's own
  // position.
  const glm::vec3 huida = yo + normalizarOCero(yo - enemigo) * regla.distancia;
  const std::optional<glm::vec3> enMalla =
      regla.ajustarAMalla ? puntoDeMalla(world, huida, regla.distancia) : std::optional<glm::vec3>(huida);
  // With snapping off, enMalla holds the raw point, so velocidadSinMalla applies only after a mesh
  // search that failed.
  if (agente) agente->speed = enMalla ? regla.velocidad : regla.velocidadSinMalla.value_or(regla.velocidad);
  moverHacia(agente, enMalla.value_or(huida));
}

bool patrullar(World& world, NavMeshAgent& agente, const glm::vec3& centro, const ReglaPatrulla& regla,
               float& tiempoSiguiente) {
  const float ahora = static_cast<float>(world.time().time);
  // While a path is planned its remaining length reads 0: not an arrival,
  // or a new point would be drawn every frame.
  const bool llegado = !agente.pathPending() && agente.remainingDistance() <= agente.stoppingDistance + regla.margenLlegada;
  const bool hora = static_cast<double>(ahora) >= static_cast<double>(tiempoSiguiente) - kTimeEpsilon;
  // With llegadaYTiempo, an agent that arrives at 3 s with the next time at 5 s waits until 5 s.
  // Without it either condition is enough, so an agent that cannot reach its point still gets
  // another when the time runs out.
  if (regla.llegadaYTiempo ? !(llegado && hora) : !(llegado || hora)) return false;
  if (regla.disco) {
    const glm::vec2 d = world.random().insideUnitCircle() * regla.radio;
    // The circle's second coordinate goes to world z, which keeps the point at the centre's
    // height.
    agente.setDestination(centro + glm::vec3(d.x, 0, d.y));
  } else {
    const glm::vec3 candidato = centro + world.random().insideUnitSphere() * regla.radio;
    const std::optional<glm::vec3> punto = puntoDeMalla(world, candidato, regla.radio);
    if (!punto) return false;
    moverHacia(&agente, *punto);
  }
  tiempoSiguiente = ahora + regla.tiempoNuevoPunto;
  return true;
}

bool camina(const NavMeshAgent* agente, float umbral, bool exigirEnMarcha) {
  if (!agente) return false;
  // Without exigirEnMarcha only the speed counts, so a stopped agent that still has velocity is
  // reported as walking.
  if (exigirEnMarcha && (!agente->enabled() || agente->isStopped)) return false;
  return glm::length(agente->velocity()) > umbral;
}

void marcarCaminar(Animator* animator, bool valor) {
  if (animator) animator->setBool(kAnimCaminar, valor);
}

}  // namespace savia::bot
