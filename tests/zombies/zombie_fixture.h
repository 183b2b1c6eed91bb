#pragma once
// The cast of the zombie tests, built in code: zombies with their agent,
// health and brain, targets on the project's layers, walkable ground.
#include <glm/glm.hpp>

#include <functional>
#include <string>

#include "combat/salud_entidad.h"
#include "combat/zombie_contador.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "support/world_fixture.h"
#include "zombies/bruthorn_movement.h"
#include "zombies/zombie_kamikaze.h"
#include "zombies/zombie_movement.h"

namespace savia::test {

constexpr int kCapaJugadorZ = 8;
constexpr int kCapaZombiesZ = 9;
constexpr int kCapaCasasZ = 10;
constexpr int kCapaPlantasZ = 11;
constexpr int kCapaAliadosZ = 15;

inline LayerConPrioridad capa(int layer, int prioridad) { return {LayerMask::of(layer), prioridad}; }

class ZombieTest : public WorldTest {
 public:
  // A silent clip made in code.
  static Asset<AudioClip> clip(const std::string& nombre, float segundos) {
    Asset<AudioClip> a;
    a.value = AudioClip::fromSamples(nombre, 1000, 1,
                                     std::vector<std::int16_t>(static_cast<std::size_t>(segundos * 1000), 0));
    a.path = nombre;
    return a;
  }

  // A zombie with agent, counter, its own collider (on the zombie layer) and
  // brain; `ajustar` sets the brain's fields before it enters the world.
  ZombieMovement& zombie(const glm::vec3& posicion, const std::function<void(ZombieMovement&)>& ajustar = {},
                         const std::string& nombre = "Zombie") {
    return cuerpoZombie<ZombieMovement>(posicion, ajustar, nombre);
  }
  // A heavy zombie built like zombie(): agent, counter, collider, brain.
  BruthornMovement& bruthorn(const glm::vec3& posicion, const std::function<void(BruthornMovement&)>& ajustar = {},
                             const std::string& nombre = "Bruthorn") {
    return cuerpoZombie<BruthornMovement>(posicion, ajustar, nombre);
  }
  // A kamikaze with agent, animator and its trigger volume on its own object.
  ZombieKamikaze& kamikaze(const glm::vec3& posicion, const std::function<void(ZombieKamikaze&)>& ajustar = {},
                           const std::string& nombre = "Kamikaze") {
    GameObject& z = world().createDetached(nombre);
    z.setLayer(kCapaZombiesZ);
    z.transform().setPosition(posicion);
    z.addComponent<NavMeshAgent>();
    z.addComponent<Animator>();
    z.addComponent<ZombieContador>();
    auto& volumen = z.addComponent<SphereCollider>();
    volumen.radius = 0.6f;
    volumen.isTrigger = true;
    auto& m = z.addComponent<ZombieKamikaze>();
    if (ajustar) ajustar(m);
    world().enter(z);
    return m;
  }
  // A target with a sphere collider and, when asked, friendly health.
  GameObject& objetivo(const std::string& nombre, const glm::vec3& posicion, int capa, bool conSalud = true) {
    GameObject& o = world().createDetached(nombre);
    o.setLayer(capa);
    o.transform().setPosition(posicion);
    o.addComponent<SphereCollider>().radius = 0.3f;
    if (conSalud) {
      auto& s = o.addComponent<SaludEntidad>();
      s.destruirAlMorir = false;
    }
    world().enter(o);
    return o;
  }
  // Walkable flat ground with its top at y = 0.
  void suelo(float lado = 40) {
    GameObject& o = world().createObject("Suelo");
    o.addComponent<NavWalkable>().size = {lado, 0, lado};
  }
  static Handle<Transform> h(Transform& t) { return Handle<Transform>(&t, t.gameObject().lifeToken()); }
  static float vida(GameObject& o) { return o.getComponent<SaludEntidad>()->saludActual; }
  double ahora() { return world().time().time; }
  // Steps frames of `dt` until `hecho` holds (true) or `maxSegundos` pass (false).
  bool hasta(const std::function<bool()>& hecho, double maxSegundos, float dt = 0.1f) {
    const double fin = ahora() + maxSegundos;
    while (!hecho()) {
      if (ahora() > fin) return false;
      world().step(dt);
    }
    return true;
  }
  void durante(double segundos, float dt = 0.1f) {
    const double fin = ahora() + segundos - 1e-6;
    while (ahora() < fin) world().step(dt);
  }
 private:
  // The body both walking kinds share: agent, counter, a 0.4 sphere and the
  // brain B, adjusted before the zombie enters the world.
  template <class B>
  B& cuerpoZombie(const glm::vec3& posicion, const std::function<void(B&)>& ajustar, const std::string& nombre) {
    GameObject& z = world().createDetached(nombre);
    z.setLayer(kCapaZombiesZ);
    z.transform().setPosition(posicion);
    z.addComponent<NavMeshAgent>();
    z.addComponent<ZombieContador>();
    z.addComponent<SphereCollider>().radius = 0.4f;
    auto& m = z.addComponent<B>();
    if (ajustar) ajustar(m);
    world().enter(z);
    return m;
  }
};

}  // namespace savia::test
