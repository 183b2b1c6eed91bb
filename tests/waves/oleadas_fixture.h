/*
 * Builds a wave director and the battlefield around it from short calls, so that a test spells out
 * just the data it cares about. Set-up lays the ground and one inactive zombie template; a test
 * then adds surfaces and templates, nests them as template data, variant and group, and hands the
 * groups to the director. Surfaces and templates must exist first, because the wave data holds
 * handles to them. The waiting helpers then step the world, and the test reads the director's
 * fields and the clones it released.
 */
#pragma once
// A small battlefield for the wave director: ground that rays hit and agents
// walk on, spawn surfaces, zombie templates, banners and sounds.
#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "support/world_fixture.h"
#include "waves/oleadas.h"

namespace savia::test {

constexpr int kCapaIgnorarRayos = 2;
constexpr int kCapaZombiesO = 9;
constexpr int kCapaSueloO = 12;
constexpr int kCapaObstaculoO = 13;

class OleadasTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    GameObject& suelo = world().createObject("Suelo");
    suelo.setLayer(kCapaSueloO);
    suelo.transform().setPosition({0, -0.5f, 0});
    // The box is 1 high and centred at y = -0.5, so its top lies at y = 0. The walkable area is
    // lifted by 0.5 to that same height and spans -30 to 30 in x and z, so surfaces must be placed
    // within that range.
    suelo.addComponent<BoxCollider>().size = {200, 1, 200};
    auto& malla = suelo.addComponent<NavWalkable>();
    malla.center = {0, 0.5f, 0};
    malla.size = {60, 0, 60};
    zombie = &plantilla("Zombie");
  }

  GameObject& plantilla(const std::string& nombre, int capa = kCapaZombiesO) {
    GameObject& o = world().createObject(nombre);
    o.setLayer(capa);
    // Templates stay inactive, so they do not count as enemies even though they sit on the zombie
    // layer.
    o.setActive(false);
    return o;
  }
  static Template de(GameObject& o) { return Template{o.handle(), "", false}; }
  static Handle<Transform> h(Transform& t) { return Handle<Transform>(&t, t.gameObject().lifeToken()); }

  // A spawn volume that rays go through (as the levels' spawn areas do).
  Transform& superficie(const glm::vec3& centro, const glm::vec3& tamano = {6, 2, 6}, bool conCollider = true) {
    GameObject& o = world().createObject("Superficie");
    o.setLayer(kCapaIgnorarRayos);
    o.transform().setPosition(centro);
    if (conCollider) {
      auto& b = o.addComponent<BoxCollider>();
      b.size = tamano;
      b.isTrigger = true;
    }
    return o.transform();
  }
  static PrefabDatos prefab(GameObject& t, int maxZombies, int maxSimultaneos, float tMin, float tMax) {
    PrefabDatos p;
    p.prefab = de(t);
    p.maxZombies = maxZombies;
    p.maxSimultaneos = maxSimultaneos;
    p.tMin = tMin;
    p.tMax = tMax;
    return p;
  }
  static DatosOleada variante(const std::vector<Transform*>& superficies, std::vector<PrefabDatos> prefabs) {
    DatosOleada v;
    // A null pointer becomes an empty handle, so a test can leave a gap in the surface list.
    for (Transform* t : superficies) v.superficies.push_back(t ? h(*t) : Handle<Transform>());
    v.prefabsDatos = std::move(prefabs);
    return v;
  }
  static GrupoOleada grupo(std::vector<DatosOleada> variantes) {
    GrupoOleada g;
    g.variantes = std::move(variantes);
    return g;
  }
  Oleadas& director(std::vector<GrupoOleada> grupos, const std::function<void(Oleadas&)>& ajustar = {}) {
    // The object is made outside the world and enters it only after its fields are filled, so the
    // director never runs with half its data. `ajustar` comes last and can override what is set
    // here.
    GameObject& o = world().createDetached("Oleadas");
    auto& d = o.addComponent<Oleadas>();
    d.gruposOleadas = std::move(grupos);
    d.layerZombies = LayerMask::of(kCapaZombiesO);
    if (ajustar) ajustar(d);
    world().enter(o);
    return d;
  }
  UiImage& banner(const std::string& nombre, const glm::vec3& escala = {1, 1, 1}) {
    GameObject& o = world().createObject(nombre);
    o.transform().setLocalScale(escala);
    return o.addComponent<UiImage>();
  }
  static Asset<AudioClip> clip(const std::string& nombre, float segundos) {
    Asset<AudioClip> a;
    // One channel at 1000 samples a second, all silent: 1 s gives 1000 samples.
    a.value = AudioClip::fromSamples(nombre, 1000, 1,
                                     std::vector<std::int16_t>(static_cast<std::size_t>(segundos * 1000), 0));
    a.path = nombre;
    return a;
  }
  AudioSource& fuente(const std::string& nombre) {
    GameObject& o = world().createObject(nombre);
    auto& s = o.addComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = clip(nombre, 1);
    return s;
  }
  std::vector<GameObject*> clones(const std::string& nombre = "Zombie") {
    return world().findAll(nombre + "(Clone)", true);
  }
  double ahora() { return world().time().time; }
  // The condition is checked before the first step and again after each one, so a predicate with
  // side effects runs once per frame.
  bool hasta(const std::function<bool()>& hecho, double maxSegundos, float dt = 0.1f) {
    const double fin = ahora() + maxSegundos;
    while (!hecho()) {
      if (ahora() > fin) return false;
      world().step(dt);
    }
    return true;
  }
  void durante(double segundos, float dt = 0.1f) {
    // Steps are whole, so 1.05 s at 0.1 s runs 11 steps. The small margin stops rounding from
    // adding another, and a zero or negative duration runs none.
    const double fin = ahora() + segundos - 1e-6;
    while (ahora() < fin) world().step(dt);
  }
  // Every active scene object on the zombie layers, by a walk over all of them.
  int contarRecorriendo(LayerMask capas) {
    // A plain recount that tests compare with the director's own figure.
    int n = 0;
    for (GameObject* o : world().objects())
      if (o->activeInHierarchy() && capas.contains(o->layer())) ++n;
    return n;
  }

  GameObject* zombie = nullptr;
};

}  // namespace savia::test
