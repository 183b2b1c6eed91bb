/*
 * Runs a pausing menu that outlives scene loads and passes a chosen zone number on through state
 * shared by the run. Waking claims the shared instance handle, or destroys the object when another
 * live menu holds it; start then hides the canvas and wires the buttons. Opening and closing
 * change the canvas, time scale and cursor together. Once a zone's scene request is accepted, the
 * number is stored and the menu closes, and the scene-loaded listener later removes the object.
 */
#include "flow/canvas_manager.h"

#include "platform/core/run_scoped.h"
#include "platform/input/actions.h"
#include "platform/scene/scene_service.h"

namespace savia {

SAVIA_REGISTER(CanvasManager)
SAVIA_ACTION_CALLBACK(CanvasManager, OnToggle)

namespace {

// What the menu shares with the rest of the run.
struct EstadoMenuZonas {
  int indiceZonaPulsada = 0;
  Handle<CanvasManager> instancia;
};

void mostrar(const Handle<GameObject>& objeto, bool visible) {
  if (GameObject* o = objeto.get()) o->setActive(visible);
}

}  // namespace

int& CanvasManager::indiceZonaPulsada(World& world) { return runScoped<EstadoMenuZonas>(world).indiceZonaPulsada; }

CanvasManager* CanvasManager::Instance(World& world) { return runScoped<EstadoMenuZonas>(world).instancia.get(); }

void CanvasManager::awake() {
  auto& estado = runScoped<EstadoMenuZonas>(world());
  // A menu already marked destroyed does not count, even if its handle still resolves, so a new
  // one can take over from it.
  if (CanvasManager* viva = estado.instancia.get(); viva && viva != this && !viva->gameObject().isDestroyed()) {
    esDuplicado_ = true;
    world().destroy(gameObject());
    return;
  }
  estado.instancia = handleOf(this);
  gameObject().dontDestroyOnLoad();
  escenaCargada_ = world().service<SceneService>().onSceneLoaded().connect(
      lifeToken(), [this](const std::string& nombre, LoadSceneMode) { alCargarEscena(nombre); });
}

void CanvasManager::onDestroy() {
  // A duplicate leaves awake before connecting, so its listener id is still empty here.
  if (escenaCargada_) world().service<SceneService>().onSceneLoaded().disconnect(escenaCargada_);
  escenaCargada_ = {};
}

void CanvasManager::conectar(const Handle<UiButton>& boton, std::function<void()> accion) {
  if (UiButton* b = boton.get()) b->onClick.addListener(lifeToken(), std::move(accion));
}

void CanvasManager::start() {
  if (esDuplicado_) return;
  mostrar(canvasPrincipal, false);
  MostrarNivel1();
  conectar(botonAbrirMenuPrincipal, [this] { AbrirDesdeBoton(); });
  const Handle<UiButton>* zonas[] = {&botonEscena1, &botonEscena2, &botonEscena3,
                                     &botonEscena4, &botonEscena5, &botonEscena6};
  // Each listener keeps its own copy of the zone number, so botonEscena1 sends 1 and botonEscena6
  // sends 6 after the loop has ended.
  for (int i = 0; i < 6; ++i) conectar(*zonas[i], [this, zona = i + 1] { EnviarSeñalYIrASeleccion(zona); });
  conectar(botonActivaNivel2, [this] { MostrarNivel2(); });
  conectar(botonCerrarCanvas, [this] { CerrarCanvas(); });
  conectar(botonVolverNivel1, [this] { MostrarNivel1(); });
}

void CanvasManager::AbrirDesdeBoton() {
  if (!canvasPrincipal) return;
  mostrar(canvasPrincipal, true);
  world().setTimeScale(0);
  world().service<UiService>().setCursor(CursorLockMode::None, true);
  MostrarNivel1();
}

void CanvasManager::CerrarCanvas() {
  if (!canvasPrincipal) return;
  mostrar(canvasPrincipal, false);
  // Sets 1 outright; the scale in force before the menu opened is not remembered.
  world().setTimeScale(1);
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  if (EventSystem* sistema = EventSystem::current(world())) sistema->setSelected(nullptr);
}

void CanvasManager::ToggleCanvas() {
  GameObject* canvas = canvasPrincipal.get();
  if (!canvas) return;
  // The canvas's own active flag decides, so there is no separate open or closed state to keep in
  // step.
  if (canvas->activeSelf())
    CerrarCanvas();
  else
    AbrirDesdeBoton();
}

void CanvasManager::MostrarNivel1(bool /*setFocus*/) {
  mostrar(panelNivel2, false);
  mostrar(panelNivel1, true);
}

void CanvasManager::MostrarNivel2() {
  mostrar(panelNivel1, false);
  mostrar(panelNivel2, true);
}

void CanvasManager::EnviarSeñalYIrASeleccion(int indexEnviado) {
  // The scene only changes at the end of the frame, so asking first keeps the
  // visible order (store, close, load) while a refused request leaves the
  // menu, the time scale and the cursor as they were.
  if (!world().service<SceneService>().loadScene(nombreEscenaSeleccionJugador)) return;
  indiceZonaPulsada(world()) = indexEnviado;
  CerrarCanvas();
  world().log().info("Señal {0} guardada. Cargando Selección.", indexEnviado);
}

void CanvasManager::OnToggle(const InputActionContext& context) {
  if (context.performed()) ToggleCanvas();
}

void CanvasManager::alCargarEscena(const std::string& nombre) {
  if (nombre == nombreEscenaSeleccionJugador) startRoutine(DestruirTrasUnFrame());
}

// The wait keeps the object from being destroyed inside the scene-loaded callback that starts this
// routine.
Routine CanvasManager::DestruirTrasUnFrame() {
  co_await nextFrame();
  world().destroy(gameObject());
}

}  // namespace savia
