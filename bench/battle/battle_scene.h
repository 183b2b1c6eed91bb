#pragma once
// The battle the harness measures, built in code: a 200 x 200 m zone with 40
// houses, a player in the middle, 4 bot heroes, 12 fixed shooters, the game's
// turret plants and mines, and N zombies (melee, with berserkers and enemy
// shooters among them: battle_mix.cpp). Every defender is given health it cannot lose in a run and every
// zombie health it cannot lose either, so the crowd stays at N and the frame
// is in steady state once the zombies have found their targets.
#include <glm/glm.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"

namespace savia {
class ZombieMovement;
}

namespace savia::bench {

constexpr float kFrame = 1.f / 60.f;
constexpr int kProyectilesVivos = 200;

// Layers of assets/project.json.
constexpr int kLayerJugador = 8;
constexpr int kLayerZombies = 9;
constexpr int kLayerCasas = 10;
constexpr int kLayerPlantas = 11;
constexpr int kLayerSuelo = 12;
constexpr int kLayerAliados = 15;
constexpr int kLayerProyectiles = 16;

// A shooter that stands still and fires at the nearest zombie in reach (the
// turret-like plants of a wave battle).
class TorretaBench : public Component {
  SAVIA_COMPONENT(TorretaBench)
 public:
  SAVIA_FIELD(Template, proyectil);
  SAVIA_FIELD(float, intervalo) = 0.2f;
  SAVIA_FIELD(float, alcance) = 40;
  void update() override;

 private:
  float espera_ = 0;
  std::array<Collider*, 64> buffer_{};
};

// The line-of-sight ray a zombie casts towards its target with every target
// search (one ray per search).
class VistaZombieBench : public Component {
  SAVIA_COMPONENT(VistaZombieBench)
 public:
  void start() override;
  void update() override;
  static inline long rayos = 0;

 private:
  float espera_ = 0;
  Handle<ZombieMovement> zombie_;
};

// Counts the live projectiles.
class ProyectilVivoBench : public Component {
  SAVIA_COMPONENT(ProyectilVivoBench)
 public:
  void onEnable() override { ++vivos; }
  void onDisable() override { --vivos; }
  static inline int vivos = 0;
};

enum class ZombieKind { Melee, Berserker, Shooter, Kamikaze };

struct Battle;

// Puts a fresh kamikaze in the place of each one that burst (battle_mix.cpp).
class RelevoKamikazesBench : public Component {
  SAVIA_COMPONENT(RelevoKamikazesBench)
 public:
  void update() override;
  Battle* battle = nullptr;  // outlives the world it lives in
};

struct Battle {
  std::filesystem::path prefs;
  std::unique_ptr<World> world;
  NavigationService* nav = nullptr;
  PhysicsService* phys = nullptr;
  std::vector<GameObject*> zombies;
  std::vector<GameObject*> defenders;  // heroes, player and shooters (static or not)

  explicit Battle(std::uint64_t seed = 7);
  ~Battle();
  // Adds the zombies (split from the constructor so their memory can be measured).
  void addZombies(int count);
  // What the zombie of this creation index is (battle_mix.cpp).
  static ZombieKind kindOf(int index);
  // Kamikazes that burst are replaced at a spawn point (battle_mix.cpp); how
  // many so far.
  void replaceBurstKamikazes();
  long kamikazesReplaced = 0;
  // --melee: melee zombies, heroes and roof shooters only (the scene of the
  // figures before the game's mix was added).
  static inline bool meleeOnly = false;
  // --no-kamikazes: the mix before the kamikazes joined it (their places go
  // to melee zombies), to compare with builds from before.
  static inline bool noKamikazes = false;

 private:
  // The game's turret plants and mines, and the enemy shooters' shot (battle_mix.cpp).
  void addGameDefenders();
  // A zombie of `kind` standing at `at`, with its body and brain.
  GameObject& makeZombie(const glm::vec3& at, ZombieKind kind);
  // Gives a berserker, enemy shooter or kamikaze its behaviour (battle_mix.cpp).
  void dressZombie(GameObject& z, ZombieKind kind, Transform& jugador);
  // Where in `zombies` each kamikaze stands, with its object.
  std::vector<std::pair<std::size_t, Handle<GameObject>>> kamikazes_;
  Random relevoAzar_{4242};
  Asset<AnimatorController> kamikazeAnim_;
  Template proyectil_;
  Template disparoEnemigo_;
  Transform* jugador_ = nullptr;
};

}  // namespace savia::bench
