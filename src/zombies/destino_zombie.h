#pragma once
// How the zombies walk: the destination handed to the agent only when it
// moved, the turn towards a point, the wander point and the walking flag.
// Shared by every zombie brain that walks over the navigation mesh.
#include <glm/glm.hpp>

#include <cstdint>

#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace savia {

// The last destination a zombie handed to its agent, so a target that moved
// less than 0.1 units does not cost a new path request.
class DestinoZombie {
 public:
  // Off the mesh: nothing. Otherwise hands `punto` to the agent when it lies
  // more than 0.1 from the last destination (always when none is held), then
  // clears the agent's stopped flag either way. True when it was handed over.
  bool moverHacia(NavMeshAgent& agente, const glm::vec3& punto);
  // On the mesh: drops the path, stops the agent and forgets the destination.
  void detener(NavMeshAgent& agente);

  // The mesh point nearest `consulta` within `radio`, or `sinMalla` when the
  // mesh has none there. The mesh is asked only when its answer could be
  // handed over: for the very question whose answer the agent holds, or one
  // close enough to it (the two distances, question to question and that
  // question to its answer, adding up to no more than 0.05), on the same
  // mesh, the answer is the held destination or sure to lie within 0.1 of it,
  // and the held destination is returned.
  glm::vec3 puntoDeMalla(World& world, const glm::vec3& consulta, float radio, const glm::vec3& sinMalla);

 private:
  glm::vec3 destinoPrevio_{0};
  // Whether destinoPrevio_ is a destination the agent really holds: right
  // after a stop (or before the first move) any point must be handed over,
  // even one that lies within 0.1 of the world origin.
  bool hayDestinoPrevio_ = false;
  // A nearest mesh point: the question, the answer, how far apart they are,
  // the search radius and the mesh it was found on (vale false: none).
  struct Respuesta {
    glm::vec3 consulta{0};
    glm::vec3 punto{0};
    float distancia = 0;
    float radio = 0;  // of the search
    std::uint64_t malla = 0;
    bool vale = false;
  };
  Respuesta ultima_;   // the last one puntoDeMalla had from the mesh
  Respuesta vigente_;  // the one destinoPrevio_ is (vale false: none)
};

// Radius of a wander step around the zombie.
inline constexpr float kRadioPaseoZombie = 6;

// Turns `zombie` towards `punto` on the ground plane by frame time × 5 of a
// spherical step; a point straight above or below leaves the heading alone.
void rotarZombieHacia(Transform& zombie, const glm::vec3& punto, float deltaTime);
// While the agent still follows a path longer than 0.5: false. Otherwise
// draws a point within 6 units of the zombie and, when the mesh has one near
// it, writes it to `punto` and returns true.
bool puntoDePaseo(World& world, const Transform& zombie, const NavMeshAgent& agente, glm::vec3& punto);
// "isWalking" := the agent moves faster than 0.1 (no agent: false). No
// animator: nothing.
void actualizarAnimacionCaminar(Animator* animator, const NavMeshAgent* agente);

}  // namespace savia
