// The game's other enemies and defenders in the battle harness, kept apart
// from the melee crowd (battle_scene.cpp) so each part reads on its own:
//   - of every 50 zombies, 4 are berserkers (BruthornMovement), 3 enemy
//     shooters (EnemyShooterIA firing through a VornakShoot at the heroes,
//     chasing them: a destination renewed every frame) and 2 kamikazes
//     (ZombieKamikaze as templates/zombies/ZombieKamikaze.json makes them:
//     a 50 m search for the nearest hero, ally, house or plant every frame,
//     the chase renewed every frame, the burst on contact); a kamikaze that
//     burst is replaced by a fresh one at a spawn point, as a wave would
//     (outside the frame's allocation count);
//   - 8 of the game's turret plants (templates/plants/Vornak.json, firing
//     its own projectiles) stand round the player;
//   - 16 of the game's mines (templates/Nodrinmine.json) wait armed on the
//     roofs, each making its sphere search every frame.
// Everything is given health no run can take away, as in the rest of the
// harness, so the frame stays in steady state.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/alloc_counter.h"
#include "battle/battle_scene.h"
#include "combat/brisel_por_centro.h"
#include "combat/salud_entidad.h"
#include "combat/zombie_contador.h"
#include "heroes/vornak_shoot.h"
#include "platform/data/asset_store.h"
#include "zombies/bruthorn_movement.h"
#include "zombies/enemy_shooter_ia.h"
#include "zombies/zombie_kamikaze.h"

namespace savia::bench {

SAVIA_REGISTER(RelevoKamikazesBench)

namespace {
constexpr int kPlantas = 8;
constexpr int kMinas = 16;

LayerMask capas(std::initializer_list<int> lista) {
  LayerMask m{0};
  for (int c : lista) m.bits |= LayerMask::of(c).bits;
  return m;
}

// A copy of a game template, or null with the errors on stderr.
GameObject* copiaDe(World& w, const std::string& plantilla, const glm::vec3& donde) {
  std::vector<std::string> errores;
  GameObject* prototipo = w.service<AssetStore>().loadTemplate(plantilla, errores);
  for (const std::string& e : errores) std::fprintf(stderr, "savia-bench: %s\n", e.c_str());
  if (!prototipo) return nullptr;
  GameObject& copia = w.instantiate(*prototipo, donde, glm::quat(1, 0, 0, 0));
  copia.setActive(true);
  return &copia;
}
}  // namespace

ZombieKind Battle::kindOf(int index) {
  if (meleeOnly) return ZombieKind::Melee;
  const int k = index % 50;
  return k < 4   ? ZombieKind::Berserker
         : k < 7 ? ZombieKind::Shooter
         : k < 9 && !noKamikazes ? ZombieKind::Kamikaze
                                 : ZombieKind::Melee;
}

void RelevoKamikazesBench::update() {
  if (battle) battle->replaceBurstKamikazes();
}

void Battle::replaceBurstKamikazes() {
  for (auto& [index, kamikaze] : kamikazes_) {
    if (kamikaze) continue;
    pauseCounting(true);
    NavMeshHit hit;
    glm::vec3 p;
    do p = {relevoAzar_.range(-98.f, 98.f), 0, relevoAzar_.range(-98.f, 98.f)};
    while (!nav->samplePosition(p, 1.f, hit));
    GameObject& z = makeZombie(hit.position, ZombieKind::Kamikaze);
    zombies[index] = &z;
    kamikaze = z.handle();
    ++kamikazesReplaced;
    pauseCounting(false);
  }
}

void Battle::addGameDefenders() {
  if (meleeOnly) return;
  World& w = *world;
  for (int i = 0; i < kPlantas; ++i) {
    const float a = 0.3927f + i * 0.7853982f;
    if (GameObject* p = copiaDe(w, "templates/plants/Vornak.json", {14 * std::cos(a), 0, 14 * std::sin(a)})) {
      p->setLayer(kLayerPlantas);
      if (auto* s = p->getComponent<SaludEntidad>()) {
        s->saludMaxima = s->saludActual = 1e12f;
        s->destruirAlMorir = false;
      }
      defenders.push_back(p);
    }
  }
  // Houses without a turret on the roof.
  int puestas = 0;
  for (GameObject* casa : w.findAll("Casa")) {
    if (puestas == kMinas) break;
    const float techo = casa->getComponent<BoxCollider>()->size.y;
    const glm::vec3 arriba = casa->transform().position() + glm::vec3(2, techo / 2, 2);
    if (copiaDe(w, "templates/Nodrinmine.json", arriba)) ++puestas;
  }
  // The enemy shooters' shots strike heroes, the player and plants.
  GameObject& disparo = w.createObject("Bala");  // short: a clone's name stays in the string itself
  disparo.setLayer(kLayerProyectiles);
  auto& b = disparo.addComponent<BriselPorCentro>();
  b.velocidad = 20;
  b.distanciaMaxima = 30;
  b.layerZombies = capas({kLayerJugador, kLayerAliados, kLayerPlantas});
  b.layerObstaculos = capas({kLayerCasas, kLayerSuelo});
  disparo.addComponent<ProyectilVivoBench>();
  disparo.setActive(false);
  disparoEnemigo_.object = disparo.handle();

  std::string error;
  kamikazeAnim_ = w.service<AssetStore>().load<AnimatorController>("animation/kamikaze.json", error);
  if (!kamikazeAnim_) std::fprintf(stderr, "savia-bench: %s\n", error.c_str());
  GameObject& relevos = w.createObject("Relevos");
  relevos.addComponent<RelevoKamikazesBench>().battle = this;
}

void Battle::dressZombie(GameObject& z, ZombieKind kind, Transform& jugador) {
  const LayerMask conSalud = capas({kLayerJugador, kLayerAliados, kLayerCasas, kLayerPlantas});
  if (kind == ZombieKind::Berserker) {
    auto& m = z.addComponent<BruthornMovement>();
    m.player = Handle<Transform>(&jugador, jugador.gameObject().lifeToken());
    m.capasYPrioridades1 = {{LayerMask::of(kLayerPlantas), 3}, {LayerMask::of(kLayerAliados), 2}};
    m.capasYPrioridades2 = {{LayerMask::of(kLayerCasas), 1}};
    m.capasConSalud = conSalud;
    return;
  }
  if (kind == ZombieKind::Kamikaze) {
    NavMeshAgent& agente = *z.getComponent<NavMeshAgent>();
    agente.speed = 3.6f;
    agente.acceleration = 12;
    auto& volumen = z.addComponent<SphereCollider>();
    volumen.center = {0, 1, 0};
    volumen.radius = 0.9f;
    volumen.isTrigger = true;
    z.addComponent<Animator>().setController(kamikazeAnim_);
    auto& k = z.addComponent<ZombieKamikaze>();
    k.rangoBusquedaObjetivo = 50;
    k.layerDeActivacion = conSalud;
    k.radioDaño = 4.5f;
    k.cantidadDaño = 45;
    return;
  }
  // An enemy shooter.
  GameObject& boca = z.world().createObject("PuntoDisparo", &z.transform());
  boca.transform().setLocalPosition({0, 1.2f, 0.4f});
  auto& s = z.addComponent<VornakShoot>();
  s.briselOriginal = disparoEnemigo_;
  s.puntoDisparo = Handle<Transform>(&boca.transform(), boca.lifeToken());
  s.tiempoEntreDisparos = 0.4f;
  auto& ia = z.addComponent<EnemyShooterIA>();
  ia.layerObjetivos = capas({kLayerJugador, kLayerAliados, kLayerPlantas});
}

}  // namespace savia::bench
