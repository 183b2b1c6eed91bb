/*
 * Recovers player input by switching the PlayerInput component off and on until it reports ready.
 * awake() claims a per-run slot and hooks scene loads, start() launches the first recovery, and
 * later loads or manual retries launch another one if none is running. Each recovery finds the
 * component, runs a restart cycle and tests the result. The component is held through a handle,
 * because it can vanish with its scene during any pause.
 */
#include "player/player_input_fixer_robust.h"

#include "platform/core/run_scoped.h"
#include "platform/input/input_system.h"
#include "platform/scene/scene_service.h"

namespace savia {

SAVIA_REGISTER(PlayerInputFixerRobust)

namespace {

// Per-run storage for the first instance's handle, through which a later instance notices that it
// is a duplicate.
struct InstanciaFixer {
  Handle<Component> instancia;
};

Handle<Component>& ranuraInstancia(World& world) { return runScoped<InstanciaFixer>(world).instancia; }

}  // namespace

PlayerInputFixerRobust* PlayerInputFixerRobust::instanciaUnica(World& world) {
  return static_cast<PlayerInputFixerRobust*>(ranuraInstancia(world).get());
}

void PlayerInputFixerRobust::awake() {
  if (PlayerInputFixerRobust* otra = instanciaUnica(world()); otra && otra != this) {
    // Set before the destroy call so that start() and ForzarReintento() do nothing on a duplicate.
    duplicada_ = true;
    world().destroy(gameObject());
    return;
  }
  ranuraInstancia(world()) = handle();
  gameObject().dontDestroyOnLoad();
  world().service<SceneService>().onSceneLoaded().connect(lifeToken(), [this](const std::string&, LoadSceneMode) {
    if (!intentando()) recuperacion_.start(EnsurePlayerInputReadyRoutine());
  });
}

void PlayerInputFixerRobust::onDestroy() {
  Handle<Component>& ranura = ranuraInstancia(world());
  // A duplicate also passes through here, and must not empty the slot that the first instance
  // holds.
  if (ranura.get() == this) ranura = {};
}

void PlayerInputFixerRobust::start() {
  if (duplicada_) return;
  if (GameObject* objeto = jugador.get()) playerInput = handleOf(objeto->getComponent<PlayerInput>());
  recuperacionAlArrancar_.start(EnsurePlayerInputReadyRoutine());
}

void PlayerInputFixerRobust::ForzarReintento() {
  if (duplicada_ || intentando()) return;
  recuperacion_.start(EnsurePlayerInputReadyRoutine());
}

void PlayerInputFixerRobust::BuscarPlayerInput() {
  // The assigned object's own PlayerInput wins; the world search is the fallback.
  if (GameObject* objeto = jugador.get())
    if (PlayerInput* propio = objeto->getComponent<PlayerInput>()) {
      playerInput = handleOf(propio);
      return;
    }
  PlayerInput* hallado = world().findObjectOfType<PlayerInput>();
  if (!hallado && buscarInclusoInactivos) {
    // Templates are never in a scene: their components are not the hero's.
    for (PlayerInput* p : world().findObjectsOfType<PlayerInput>(true))
      if (p->gameObject().inScene() && !p->gameObject().isDestroyed()) {
        hallado = p;
        break;
      }
  }
  if (!hallado) return;
  playerInput = handleOf(hallado);
  // Remembers the owner, so the next search tries this object before the whole world.
  jugador = hallado->gameObject().handle();
}

bool PlayerInputFixerRobust::EstaListo(const PlayerInput& p) {
  const InputActionSet* conjunto = p.actionSet();
  return conjunto && conjunto->enabled() && p.gameObject().activeInHierarchy() && p.enabled() &&
         (!p.devices().empty() || !p.currentControlScheme().empty());
}

// One restart cycle: with the defaults, 4 switches with two 0.25 s pauses each take about 2 s. If
// the component disappears it ends early, and the caller finds out by checking the handle again.
Routine PlayerInputFixerRobust::EjecutarCicloReinicio() {
  InputSystem& sistema = world().service<InputSystem>();
  for (int i = 0; i < reiniciosPorCiclo; ++i) {
    // The component may go with its scene between two switches.
    PlayerInput* entrada = playerInput.get();
    if (!entrada) co_return;
    entrada->setEnabled(false);
    if (InputActionSet* conjunto = entrada->actionSet()) conjunto->disable();
    sistema.update();
    co_await seconds(intervaloToggle);

    // The pointer from before the pause may be dangling, so it is fetched again from the handle.
    entrada = playerInput.get();
    if (!entrada) co_return;
    entrada->setEnabled(true);
    // Only the current map comes back (ActivateInput): a bot hero kept on
    // "UI" must not get its "Jugador" map switched on with the whole set.
    entrada->ActivateInput();
    sistema.update();
    co_await seconds(intervaloToggle);
  }
}

Routine PlayerInputFixerRobust::EnsurePlayerInputReadyRoutine() {
  if (!playerInput) BuscarPlayerInput();
  int intento = 0;
  bool listo = false;
  // intento counts failed searches and failed checks. With the defaults, six failed cycles take
  // about 6 * (2 + 1) = 18 s before the error is logged.
  while (intento < maxCiclos && !listo) {
    if (!playerInput) BuscarPlayerInput();
    if (!playerInput) {
      world().log().warning("[PlayerInputFixerRobust] No se encontró PlayerInput todavía. Reintentando...");
      // A missing component uses up an attempt too, so a scene without one cannot keep the routine
      // searching forever.
      ++intento;
      co_await seconds(esperaEntreCiclos);
      continue;
    }
    co_await EjecutarCicloReinicio();

    const PlayerInput* entrada = playerInput.get();
    if (!entrada) {
      // It went with its scene mid-cycle (the player moved on): not a failed
      // attempt. The next scene's input is the one to look after, once that
      // scene has placed its heroes.
      jugador = {};
      // The attempt counter stays as it is here; the pause comes before the search at the top of
      // the loop.
      co_await seconds(esperaEntreCiclos);
      continue;
    }
    if (EstaListo(*entrada)) {
      listo = true;
      world().log().info("[PlayerInputFixerRobust] PlayerInput listo: {0}", entrada->gameObject().name());
      break;
    }
    world().log().warning("[PlayerInputFixerRobust] Intento {0}/{1}: PlayerInput aún no listo.", intento + 1, maxCiclos);
    ++intento;
    co_await seconds(esperaEntreCiclos);
  }
  if (!listo)
    world().log().error("[PlayerInputFixerRobust] No se logró inicializar PlayerInput tras los reintentos configurados.");
}

}  // namespace savia
