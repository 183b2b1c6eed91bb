// Where each zone releases its zombies, and whether they can find the
// heroes from there: a zombie that lands off the walkable mesh (on a roof, a
// rock) or that cannot see any hero from where it wanders never arrives, and
// its wave never ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "platform/engine.h"
#include "platform/navigation/navigation_service.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_service.h"
#include "waves/horda_z.h"
#include "waves/oleadas.h"
#include "waves/z_spawner.h"
#include "waves/zombie_spawner.h"
#include "zombies/bruthorn_movement.h"
#include "zombies/enemy_shooter_ia.h"
#include "zombies/zombie_kamikaze.h"
#include "zombies/zombie_movement.h"

namespace savia::e2e {
namespace {

const char* const kZonas[] = {"Zona1", "Zona2", "Zona3", "Zona4", "Zona5", "Zona6"};

class ZonaSpawnsTest : public E2eTest, public ::testing::WithParamInterface<const char*> {
 public:
  // Every surface a zone releases zombies on: the waves', the spawners' and
  // the hordes'.
  static std::vector<Transform*> superficies(World& w) {
    std::vector<Transform*> out;
    auto anadir = [&](const Handle<Transform>& t) {
      if (Transform* s = t.get(); s && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    };
    for (Oleadas* d : w.findObjectsOfType<Oleadas>(true))
      for (const GrupoOleada& g : d->gruposOleadas)
        for (const DatosOleada& v : g.variantes)
          for (const Handle<Transform>& s : v.superficies) anadir(s);
    for (ZSpawner* z : w.findObjectsOfType<ZSpawner>(true))
      for (const Handle<Transform>& s : z->superficiesSpawn) anadir(s);
    for (ZombieSpawner* z : w.findObjectsOfType<ZombieSpawner>(true)) anadir(z->superficieSpawn);
    for (HordaZ* h : w.findObjectsOfType<HordaZ>(true))
      for (const Handle<Transform>& s : h->superficies) anadir(s);
    return out;
  }

  // Every zombie template the zone's waves and spawners release.
  static std::vector<GameObject*> plantillas(World& w) {
    std::vector<GameObject*> out;
    auto anadir = [&](const Template& t) {
      if (GameObject* o = t.get(); o && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    };
    for (Oleadas* d : w.findObjectsOfType<Oleadas>(true))
      for (const GrupoOleada& g : d->gruposOleadas)
        for (const DatosOleada& v : g.variantes)
          for (const PrefabDatos& p : v.prefabsDatos) anadir(p.prefab);
    for (ZSpawner* z : w.findObjectsOfType<ZSpawner>(true)) anadir(z->zombiePrefabDesactivado);
    for (ZombieSpawner* z : w.findObjectsOfType<ZombieSpawner>(true)) anadir(z->zombiePrefabDesactivado);
    return out;
  }

};

// A zombie lands where a ray cast straight down over the surface's bounds
// first hits; it must stand on the walkable mesh there, not on the roof of a
// building next to the surface (whose bounds, turned with it, may reach under
// the eaves).
TEST_P(ZonaSpawnsTest, EveryPointOfEverySpawnSurfaceLandsOnTheWalkableMesh) {
  World& w = cargarEscena(GetParam());
  const std::vector<Transform*> lista = superficies(w);
  ASSERT_FALSE(lista.empty());
  PhysicsService& fisica = w.service<PhysicsService>();
  NavigationService& nav = w.service<NavigationService>();
  ASSERT_TRUE(nav.hasNavMesh());
  constexpr int kPasos = 6;
  for (Transform* s : lista) {
    SCOPED_TRACE(s->gameObject().name());
    const Collider* collider = s->gameObject().getComponent<Collider>();
    if (!collider) {
      // Hordes release at the point itself.
      NavMeshHit hit;
      EXPECT_TRUE(nav.samplePosition(s->position(), 1.0f, hit)) << "off the mesh";
      continue;
    }
    const Bounds b = collider->bounds();
    for (int i = 0; i <= kPasos; ++i)
      for (int j = 0; j <= kPasos; ++j) {
        const float x = b.center.x - b.extents.x + 2 * b.extents.x * static_cast<float>(i) / kPasos;
        const float z = b.center.z - b.extents.z + 2 * b.extents.z * static_cast<float>(j) / kPasos;
        // As the spawners do: the first hit, else the bottom of the bounds.
        RaycastHit golpe;
        glm::vec3 punto{x, b.center.y - b.extents.y, z};
        std::string sobre = "nothing";
        if (fisica.raycast({x, b.center.y + b.extents.y + 10, z}, {0, -1, 0}, golpe, 50,
                           w.layers().defaultRaycastMask())) {
          punto = golpe.point;
          sobre = golpe.collider->gameObject().name();
        }
        NavMeshHit hit;
        ASSERT_TRUE(nav.samplePosition(punto, 1.0f, hit)) << "off the mesh at " << x << ", " << z << " (over " << sobre << ")";
        EXPECT_LT(std::abs(hit.position.y - punto.y), 0.5f)
            << "lands at height " << punto.y << " over " << x << ", " << z << " (" << sobre << ")";
      }
  }
}

// Released zombies look for heroes within their search radius and wander
// at random otherwise, so the radius must reach across the whole zone: from
// any spawn surface to a hero on the far side of the spawn point.
TEST_P(ZonaSpawnsTest, EveryReleasedZombieSeesAcrossTheZone) {
  World& w = cargarEscena(GetParam());
  GameObject* aparicion = w.find("Aparicion", true);
  ASSERT_TRUE(aparicion);
  float alcance = 0;
  for (Transform* s : superficies(w))
    alcance = std::max(alcance, 2 * glm::distance(s->position(), aparicion->transform().position()));
  const std::vector<GameObject*> lista = plantillas(w);
  ASSERT_FALSE(lista.empty());
  for (GameObject* p : lista) {
    SCOPED_TRACE(p->name());
    float radio = -1;
    if (auto* m = p->getComponentInChildren<ZombieMovement>(true)) radio = m->radioBusqueda;
    if (auto* m = p->getComponentInChildren<BruthornMovement>(true)) radio = m->radioBusqueda;
    if (auto* m = p->getComponentInChildren<ZombieKamikaze>(true)) radio = m->rangoBusquedaObjetivo;
    if (auto* m = p->getComponentInChildren<EnemyShooterIA>(true)) radio = m->radioDeteccion;
    if (radio < 0) continue;  // an intro (a grave) that releases a zombie checked on its own
    EXPECT_GE(radio, alcance);
  }
}

INSTANTIATE_TEST_SUITE_P(Zonas, ZonaSpawnsTest, ::testing::ValuesIn(kZonas),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
}  // namespace savia::e2e
