/*
 * Builds the benchmark's battle world in code and supplies the turret and line-of-sight components
 * that load it each frame. The constructor lays ground and houses, then stores the projectile
 * template and the player, which heroes, turrets and zombies refer to, and rebuilds navigation
 * last. addZombies comes after that, because it samples the finished navmesh. While the world
 * steps, turrets clone the shared projectile up to a cap kept by the static count in
 * ProyectilVivoBench.
 */
#include "battle/battle_scene.h"

#include <cmath>

#include "bots/vornak_ia.h"
#include "combat/brisel_por_centro.h"
#include "combat/salud_entidad.h"
#include "combat/zombie_contador.h"
#include "heroes/vornak_shoot.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "zombies/zombie_movement.h"

namespace savia::bench {

SAVIA_REGISTER(TorretaBench)
SAVIA_REGISTER(VistaZombieBench)
SAVIA_REGISTER(ProyectilVivoBench)

namespace {
// More than any run can take away.
constexpr float kSaludEterna = 1e12f;
// An integer value, kept just under the 32-bit signed limit of 2147483647.
constexpr int kSaludZombieEterna = 2000000000;

LayerMask mascara(std::initializer_list<int> capas) {
  LayerMask m{0};
  for (int c : capas) m.bits |= LayerMask::of(c).bits;
  return m;
}

void saludEterna(GameObject& g) {
  auto& s = g.addComponent<SaludEntidad>();
  s.saludMaxima = kSaludEterna;
  s.saludActual = kSaludEterna;
  s.destruirAlMorir = false;
}
}  // namespace

// Counts down to the next shot, picks the nearest zombie outside the blind radius, checks one ray
// against the houses and launches a clone of the projectile.
void TorretaBench::update() {
  espera_ -= world().time().deltaTime;
  if (espera_ > 0 || !proyectil) return;
  // Keeps about kProyectilesVivos in the air whatever the crowd does.
  if (ProyectilVivoBench::vivos >= kProyectilesVivos) return;
  // Paid before the search, so a turret that finds no target still waits a full interval. Adding
  // instead of assigning carries the frame's overshoot into the next wait.
  espera_ += intervalo;
  const glm::vec3 yo = transform().position();
  const glm::vec3 boca = yo + glm::vec3(0, 3, 0);
  PhysicsService& ph = world().service<PhysicsService>();
  // At most 64 colliders fit in the buffer, so the nearest zombie is chosen among those returned,
  // not necessarily among the whole crowd in reach.
  const int n = ph.overlapSphere(yo, alcance, buffer_, LayerMask::of(kLayerZombies));
  Collider* mejor = nullptr;
  float d2 = 0;
  for (int i = 0; i < n; ++i) {
    const glm::vec3 d = buffer_[i]->transform().position() - yo;
    // Squared distance avoids a root and includes height: from a 6 m roof, the 12 m limit skips
    // zombies on the ground closer than about 10.4 m horizontally.
    const float e = glm::dot(d, d);
    // Those round the house walls are below the roof's edge.
    if (e < 12 * 12) continue;
    if (!mejor || e < d2) mejor = buffer_[i], d2 = e;
  }
  // One line-of-fire ray: a zombie behind another house is left alone.
  if (mejor) {
    const glm::vec3 hacia = mejor->transform().position() + glm::vec3(0, 1, 0) - boca;
    RaycastHit hit;
    // The ray is exactly as long as the distance to the aim point, so a house behind the target
    // does not block the shot.
    if (ph.raycast(boca, normalizarOCero(hacia), hit, glm::length(hacia), LayerMask::of(kLayerCasas), QueryTriggers::Ignore)) mejor = nullptr;
  }
  if (!mejor) return;
  const glm::vec3 dir = normalizarOCero(mejor->transform().position() + glm::vec3(0, 1, 0) - boca);
  if (GameObject* b = world().instantiate(proyectil, boca, glm::quat(1, 0, 0, 0))) {
    // The template is kept inactive, so its clone has to be switched on; that also adds it to the
    // live count.
    b->setActive(true);
    if (auto* p = b->getComponent<BriselPorCentro>()) p->InicializarDireccion(dir);
  }
}

void VistaZombieBench::start() { zombie_ = handleOf(gameObject().getComponent<ZombieMovement>()); }

void VistaZombieBench::update() {
  ZombieMovement* z = zombie_.get();
  if (!z) return;
  espera_ -= world().time().deltaTime;
  if (espera_ > 0) return;
  // Uses the zombie's own search interval, so rays keep the pace of its target searches. It is
  // charged even when there is no target.
  espera_ += z->intervaloChequeoObjetivo;
  Transform* t = z->objetivoActual();
  if (!t) return;
  const glm::vec3 ojo = transform().position() + glm::vec3(0, 1.5f, 0);
  const glm::vec3 hacia = t->position() + glm::vec3(0, 1, 0) - ojo;
  const float largo = glm::length(hacia);
  // Guards the division by largo below.
  if (largo < 1e-4f) return;
  RaycastHit hit;
  // The hit is ignored: the ray is cast for its cost and counted in rayos.
  world().service<PhysicsService>().raycast(ojo, hacia / largo, hit, largo, mascara({kLayerCasas, kLayerSuelo}), QueryTriggers::Ignore);
  ++rayos;
}

Battle::Battle(std::uint64_t seed) {
  // The process id keeps simultaneous runs from sharing a preferences directory.
  prefs = std::filesystem::temp_directory_path() / ("savia-battle-bench-" + std::to_string(::getpid()));
  WorldOptions o;
  o.prefsDir = prefs;
  o.seed = seed;
  world = std::make_unique<World>(o);
  // As in the game, lines are written out and not kept in memory; to a file
  // sink here, so the summary stays alone on the console.
  world->log().setConsole(false);
  world->log().setCapture(false);
  world->log().openFile("/dev/null");
  World& w = *world;

  GameObject& suelo = w.createObject("Suelo");
  suelo.setLayer(kLayerSuelo);
  suelo.addComponent<NavWalkable>().size = {200, 0, 200};
  auto& sueloBox = suelo.addComponent<BoxCollider>();
  // Half a metre down with a height of 1 puts the walking surface at y = 0.
  sueloBox.center = {0, -0.5f, 0};
  sueloBox.size = {200, 1, 200};

  // 40 houses in the middle band, assorted sizes and headings.
  std::vector<GameObject*> casas;
  // Eight columns by five rows, with odd columns shifted 8 m. House 9 is column 1, row 1: size 11
  // x 9 x 9, position (-30, 4.5, -36), turned 3 degrees.
  for (int i = 0; i < 40; ++i) {
    const int col = i % 8, row = i / 8;
    const glm::vec3 size(8.f + (i * 7 % 5), 6.f + (i * 3 % 4), 6.f + (i * 5 % 6));
    GameObject& h = w.createObject("Casa");
    h.setLayer(kLayerCasas);
    h.transform().setPosition({-42.f + col * 12.f, size.y / 2, -80.f + row * 36.f + (col % 2) * 8.f});
    h.transform().setEulerAngles({0, float(i * 17 % 30), 0});
    h.addComponent<NavObstacle>().size = size;
    h.addComponent<BoxCollider>().size = size;
    saludEterna(h);
    casas.push_back(&h);
  }

  // The projectile every shooter clones.
  GameObject& brisel = w.createObject("Brisel");
  brisel.setLayer(kLayerProyectiles);
  auto& b = brisel.addComponent<BriselPorCentro>();
  b.velocidad = 20;
  b.distanciaMaxima = 50;
  b.layerZombies = LayerMask::of(kLayerZombies);
  b.layerObstaculos = mascara({kLayerCasas, kLayerSuelo});
  brisel.addComponent<ProyectilVivoBench>();
  brisel.setActive(false);
  proyectil_.object = brisel.handle();

  GameObject& jugador = w.createObject("Jugador");
  jugador.setLayer(kLayerJugador);
  jugador.transform().setPosition({0, 0, 0});
  jugador.addComponent<CapsuleCollider>().center = {0, 1, 0};
  jugador.addComponent<NavFocus>();
  saludEterna(jugador);
  jugador_ = &jugador.transform();
  defenders.push_back(&jugador);

  // 4 bot heroes around the player.
  for (int i = 0; i < 4; ++i) {
    const float a = i * 1.5707963f;
    GameObject& h = w.createObject("Vornak");
    h.setLayer(kLayerAliados);
    h.transform().setPosition({8 * std::cos(a), 0, 8 * std::sin(a)});
    h.addComponent<CapsuleCollider>().center = {0, 1, 0};
    h.addComponent<NavFocus>();
    saludEterna(h);
    h.addComponent<NavMeshAgent>();
    GameObject& boca = w.createObject("PuntoDisparo", &h.transform());
    boca.transform().setLocalPosition({0, 1.5f, 0.5f});
    auto& s = h.addComponent<VornakShoot>();
    s.briselOriginal = proyectil_;
    s.puntoDisparo = Handle<Transform>(&boca.transform(), boca.lifeToken());
    s.tiempoEntreDisparos = 0.25f;
    auto& ia = h.addComponent<VornakIA>();
    ia.layerZombies = LayerMask::of(kLayerZombies);
    ia.layerObstaculos = mascara({kLayerCasas, kLayerSuelo});
    ia.jugadorPrincipal = Handle<Transform>(jugador_, jugador_->gameObject().lifeToken());
    ia.ActivarIA(true);
    defenders.push_back(&h);
  }

  // 12 shooters on the roofs of every third house and a bit: out of the
  // zombies' reach, so the crowd gathers round the houses below them.
  for (int i = 0; i < 12; ++i) {
    // Gives twelve different houses: 0, 10, 20, 30, 1, 11, 21, 31, 2, 12, 22, 32.
    GameObject& casa = *casas[static_cast<std::size_t>(i * 10 % 39)];
    const float techo = casa.getComponent<BoxCollider>()->size.y;
    GameObject& t = w.createObject("Torreta");
    t.setLayer(kLayerPlantas);
    // A house's position is its centre, so half its height more reaches the roof.
    t.transform().setPosition(casa.transform().position() + glm::vec3(0, techo / 2, 0));
    auto& c = t.addComponent<SphereCollider>();
    c.center = {0, 0.5f, 0};
    c.radius = 0.5f;
    saludEterna(t);
    auto& torreta = t.addComponent<TorretaBench>();
    torreta.proyectil = proyectil_;
    // With an interval of one frame, the cap on live projectiles is what holds back the fire.
    torreta.intervalo = kFrame;
    defenders.push_back(&t);
  }

  // Needs the houses in place, since it finds them by name to put mines on their roofs.
  addGameDefenders();

  nav = &w.service<NavigationService>();
  phys = &w.service<PhysicsService>();
  nav->rebuild();
  w.step(kFrame);
}

void Battle::addZombies(int count) {
  Random azar(991);
  for (int i = 0; i < count; ++i) {
    NavMeshHit hit;
    glm::vec3 p;
    // Retries until a point lies within 1 m of the navmesh; 98 keeps candidates 2 m inside the
    // ground's edge.
    do p = {azar.range(-98.f, 98.f), 0, azar.range(-98.f, 98.f)};
    while (!nav->samplePosition(p, 1.f, hit));
    // Indexing by the current size lets the mix continue across calls: 0-3 berserkers, 4-6
    // shooters, 7-8 kamikazes, 9-49 melee, then again from 50.
    const ZombieKind kind = kindOf(static_cast<int>(zombies.size()));
    GameObject& z = makeZombie(hit.position, kind);
    // Must precede push_back: the size is then the slot this zombie will take, which
    // replaceBurstKamikazes later overwrites.
    if (kind == ZombieKind::Kamikaze) kamikazes_.emplace_back(zombies.size(), z.handle());
    zombies.push_back(&z);
  }
}

GameObject& Battle::makeZombie(const glm::vec3& at, ZombieKind kind) {
  World& w = *world;
  const LayerMask conSalud = mascara({kLayerJugador, kLayerAliados, kLayerCasas, kLayerPlantas});
  GameObject& z = w.createObject("Zombie");
  z.setLayer(kLayerZombies);
  z.transform().setPosition(at);
  z.addComponent<NavMeshAgent>();
  auto& cap = z.addComponent<CapsuleCollider>();
  cap.center = {0, 0.9f, 0};
  cap.radius = 0.3f;
  cap.height = 1.8f;
  auto& salud = z.addComponent<ZombieContador>();
  salud.saludMaxima = kSaludZombieEterna;
  // The other kinds leave here without ZombieMovement or the sight ray. Their agent must already
  // exist, because dressZombie dereferences it for kamikazes.
  if (kind != ZombieKind::Melee) {
    dressZombie(z, kind, *jugador_);
    return z;
  }
  auto& m = z.addComponent<ZombieMovement>();
  m.player = Handle<Transform>(jugador_, jugador_->gameObject().lifeToken());
  m.capasYPrioridades1 = {{LayerMask::of(kLayerPlantas), 3}, {LayerMask::of(kLayerAliados), 2}};
  m.capasYPrioridades2 = {{LayerMask::of(kLayerCasas), 1}};
  m.capasConSalud = conSalud;
  z.addComponent<VistaZombieBench>();
  return z;
}

Battle::~Battle() {
  // Destroyed explicitly so the world is gone before its directory is removed, and while the
  // Battle its components point to still exists.
  world.reset();
  std::error_code ec;
  std::filesystem::remove_all(prefs, ec);
}

}  // namespace savia::bench
