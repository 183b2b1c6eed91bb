// The four bots that take a hero for good (the Vornak, Durvik, Rushback and
// touch-controller healer bots) added to the battle at 1000 zombies.
//
//   BM_BatallaConBotsAliados/0 and /4: the battle frame without and with them;
//     `busquedas_por_bot` is the bots' sphere searches per bot and frame
//     (expected at most 1: one nearest-target search, the Rushback's only
//     when it lost its target, the healer's rare heal search on top) and
//     `allocs_per_frame` the heap allocations per frame (expected 0 from the
//     bots: their searches refill one recycled list).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "battle/alloc_counter.h"
#include "battle/battle_scene.h"
#include "bots/durvik_shoot_ia.h"
#include "bots/herramientas_bot.h"
#include "bots/shoot_rushback_ia.h"
#include "bots/vornak_input_controller_ia.h"
#include "bots/vornak_shoot_ia.h"
#include "combat/salud_entidad.h"
#include "combat/simple_gravity.h"
#include "heroes/lumelle_healer.h"
#include "heroes/shoot_rushback.h"
#include "heroes/vornak_input_controller.h"
#include "heroes/vornak_shoot.h"
#include "platform/render/camera.h"
#include "player/camera_look_input.h"

namespace savia::bench {
namespace {

constexpr int kZombisBots = 1000;
constexpr int kBotsAliados = 4;

// A hero body for one bot, on "Aliados", with health it cannot lose, its
// agent and a muzzle; `angulo` places it on a ring round the player.
GameObject& cuerpoAliado(World& w, const char* nombre, float angulo, Transform*& boca) {
  GameObject& h = w.createObject(nombre);
  h.setLayer(kLayerAliados);
  h.transform().setPosition({14 * std::cos(angulo), 0, 14 * std::sin(angulo)});
  h.addComponent<CapsuleCollider>().center = {0, 1, 0};
  auto& salud = h.addComponent<SaludEntidad>();
  salud.saludMaxima = 1e12f;
  salud.destruirAlMorir = false;
  h.addComponent<NavMeshAgent>();
  boca = &w.createObject("PuntoDisparo", &h.transform()).transform();
  boca->setLocalPosition({0, 1.5f, 0.5f});
  return h;
}

// Adds the four bots to `battle`, each driving its hero's own components.
void anadirBotsAliados(Battle& battle) {
  World& w = *battle.world;
  Template proyectil;
  proyectil.object = w.find("Brisel", true)->handle();
  const LayerMask zombis = LayerMask::of(kLayerZombies);
  const LayerMask jugador = LayerMask::of(kLayerJugador);
  Transform* boca = nullptr;

  auto vornakShoot = [&](GameObject& h) -> VornakShoot& {
    auto& s = h.addComponent<VornakShoot>();
    s.briselOriginal = proyectil;
    s.puntoDisparo = boca->handle();
    s.tiempoEntreDisparos = 0.25f;
    return s;
  };

  GameObject& vornak = cuerpoAliado(w, "VornakBot", 0.4f, boca);
  vornakShoot(vornak);
  auto& iaVornak = vornak.addComponent<VornakShootIA>();
  iaVornak.targetLayer = zombis;
  iaVornak.layerObjetoPatrulla = jugador;
  iaVornak.probabilidadLanzarQuibberMientrasAtaca = 0;  // no bomb: its blast is not the bots' cost

  GameObject& durvik = cuerpoAliado(w, "DurvikBot", 2.0f, boca);
  vornakShoot(durvik);
  auto& iaDurvik = durvik.addComponent<DurvikShootIA>();
  iaDurvik.targetLayer = zombis;
  iaDurvik.layerObjetoPatrulla = jugador;

  GameObject& rushback = cuerpoAliado(w, "RushbackBot", 3.5f, boca);
  rushback.addComponent<SimpleGravity>();
  GameObject& rig = w.createObject("RigCamaraBot", &rushback.transform());
  rig.addComponent<Camera>().setEnabled(false);
  auto& mirada = rig.addComponent<CameraLookInput>();
  rig.setActive(false);
  auto& arma = rushback.addComponent<ShootRushback>();  // the gun before its bot
  arma.briselOriginal = proyectil;
  arma.puntoDisparo = boca->handle();
  arma.cameraLookInput = handleOf(&mirada);
  rushback.addComponent<ShootRushbackIA>().targetLayer = zombis;

  GameObject& sanador = cuerpoAliado(w, "SanadorBot", 5.0f, boca);
  auto& tactil = sanador.addComponent<VornakInputController>();
  tactil.briselOriginal = proyectil;
  tactil.puntoDisparo = boca->handle();
  tactil.tiempoEntreDisparos = 0.25f;
  sanador.addComponent<LumelleHealer>();
  auto& iaSanador = sanador.addComponent<VornakInputControllerIA>();
  iaSanador.targetLayer = zombis;
  iaSanador.layerObjetoPatrulla = jugador;
  iaSanador.layerObjetivosCurables = LayerMask{LayerMask::of(kLayerAliados).bits | jugador.bits};

  for (GameObject* h : {&vornak, &durvik, &rushback, &sanador}) battle.defenders.push_back(h);
}

void BM_BatallaConBotsAliados(benchmark::State& state) {
  const int bots = static_cast<int>(state.range(0));
  Battle battle;
  if (bots > 0) anadirBotsAliados(battle);
  battle.world->step(kFrame);
  for (int b = 0; b < 18; ++b) {  // the crowd comes in over one search interval
    battle.addZombies(kZombisBots * (b + 1) / 18 - kZombisBots * b / 18);
    battle.world->step(kFrame);
  }
  for (int i = 0; i < 300; ++i) battle.world->step(kFrame);

  const std::uint64_t a0 = heapCounters().allocations;
  const std::uint64_t q0 = bot::busquedasDeBots(*battle.world);
  long frames = 0;
  for (auto _ : state) {
    battle.world->step(kFrame);
    ++frames;
  }
  const double n = static_cast<double>(std::max(1L, frames));
  state.counters["allocs_per_frame"] = static_cast<double>(heapCounters().allocations - a0) / n;
  state.counters["busquedas_por_bot"] =
      bots > 0 ? static_cast<double>(bot::busquedasDeBots(*battle.world) - q0) / n / kBotsAliados : 0;
}
BENCHMARK(BM_BatallaConBotsAliados)->Arg(0)->Arg(kBotsAliados)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace savia::bench
