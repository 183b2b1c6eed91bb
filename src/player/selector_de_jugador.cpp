/*
 * Carries a hero choice from the selection scene into a battle. The choice lives in run-wide
 * state, while the zone, buttons and scene listener belong to the selector, which survives scene
 * loads. start() takes over the zone and restores the last pick, the buttons change the pick or
 * load a scene, and the load listener starts the spawn when the zone's battle arrives. The
 * selector is destroyed after the spawn routine ends, or on a successful return to the menu.
 */
#include "player/selector_de_jugador.h"

#include "flow/canvas_manager.h"
#include "platform/core/run_scoped.h"
#include "platform/scene/scene_service.h"

namespace savia {

SAVIA_REGISTER(SelectorDeJugador)

namespace {

// What the selection keeps for the rest of the run, also after the selector
// is gone.
struct EstadoSeleccion {
  // A handle rather than ownership: it stops resolving once the selector is gone, while the index
  // and template below stay.
  Handle<SelectorDeJugador> instancia;
  int jugadorSeleccionadoIndex = 0;
  Template prefabJugadorElegido;
};

EstadoSeleccion& estado(World& world) { return runScoped<EstadoSeleccion>(world); }

}  // namespace

SelectorDeJugador* SelectorDeJugador::Instance(World& world) {
  SelectorDeJugador* viva = estado(world).instancia.get();
  // A selector already marked for destruction counts as none, so a new one waking up meanwhile can
  // take its place.
  return viva && !viva->gameObject().isDestroyed() ? viva : nullptr;
}

int& SelectorDeJugador::jugadorSeleccionadoIndex(World& world) { return estado(world).jugadorSeleccionadoIndex; }

Template& SelectorDeJugador::prefabJugadorElegido(World& world) { return estado(world).prefabJugadorElegido; }

void SelectorDeJugador::awake() {
  if (SelectorDeJugador* viva = Instance(world()); viva && viva != this) {
    // The first selector keeps the run's choice; this one never wires its
    // buttons, so they do nothing.
    esDuplicado_ = true;
    world().destroy(gameObject());
    return;
  }
  // The slot is claimed before the scene listener is connected, so a duplicate, which returned
  // above, never reacts to scene loads.
  estado(world()).instancia = handleOf(this);
  gameObject().dontDestroyOnLoad();
  avisarPlantillasDeEscena();
  ConfigurarListeners();
  escenaCargada_ = world().service<SceneService>().onSceneLoaded().connect(
      lifeToken(), [this](const std::string& nombre, LoadSceneMode) { alCargarEscena(nombre); });
}

void SelectorDeJugador::onDestroy() {
  if (escenaCargada_) world().service<SceneService>().onSceneLoaded().disconnect(escenaCargada_);
  escenaCargada_ = {};
}

// A template that is an object of the selection scene is gone by the time the
// battle has loaded, so the spawn would find nothing: only the selector's own
// tree survives the load with it.
void SelectorDeJugador::avisarPlantillasDeEscena() {
  for (std::size_t i = 0; i < prefabsDeJuego.size(); ++i) {
    const Template& plantilla = prefabsDeJuego[i];
    GameObject* objeto = plantilla.get();
    // Skips empty entries, file templates and objects under the selector's own root, which survive
    // the load.
    if (!objeto || plantilla.fromFile || objeto->transform().root() == transform().root()) continue;
    world().log().warning(
        "SelectorDeJugador: la plantilla {0} ('{1}') es un objeto de la escena de selección y se destruye con ella "
        "antes de la aparición; usa un archivo de plantilla.",
        i, objeto->name());
  }
}

void SelectorDeJugador::conectar(const Handle<UiButton>& boton, std::function<void()> accion) {
  if (UiButton* b = boton.get()) b->onClick.addListener(lifeToken(), std::move(accion));
}

void SelectorDeJugador::ConfigurarListeners() {
  conectar(botonVolverMenu, [this] { VolverAlMenu(); });
  conectar(botonEmpezarJugar, [this] { EmpezarJugar(); });
  // Each listener captures its own copy of i, so button 2 keeps selecting option 2 after the loop
  // ends.
  for (std::size_t i = 0; i < opcionesJugador.size(); ++i)
    conectar(opcionesJugador[i].botonDeSeleccion, [this, i] { SeleccionarJugador(static_cast<int>(i)); });
}

void SelectorDeJugador::start() {
  if (esDuplicado_) return;
  // zona refers to the zone menu's own value, so it has to be copied before it is cleared.
  // Clearing it means a later visit without a new zone choice reads 0, which EmpezarJugar()
  // refuses.
  int& zona = CanvasManager::indiceZonaPulsada(world());
  escenaIndexFinal = zona;
  world().log().info("SelectorDeJugador: Iniciado. Índice de Zona Recopilado: {0}", escenaIndexFinal);
  zona = 0;
  liberarCursor();
  // Runs the full selection again, so the preview and the template match the remembered index; an
  // index outside this scene's lists is logged and leaves both as they were.
  if (!opcionesJugador.empty()) SeleccionarJugador(jugadorSeleccionadoIndex(world()));
}

void SelectorDeJugador::liberarCursor() { world().service<UiService>().setCursor(CursorLockMode::None, true); }

void SelectorDeJugador::SeleccionarJugador(int index) {
  // Both lists must contain the index: with 3 options and 2 templates, index 2 is refused before
  // anything changes.
  if (index < 0 || index >= static_cast<int>(opcionesJugador.size()) || index >= static_cast<int>(prefabsDeJuego.size())) {
    world().log().error("Índice de jugador fuera de rango: {0}.", index);
    return;
  }
  jugadorSeleccionadoIndex(world()) = index;
  // Every preview goes off before the chosen one comes on, so it does not matter which was
  // showing.
  for (const JugadorOpcion& opcion : opcionesJugador)
    if (GameObject* vista = opcion.gameObjectEnEscena.get()) vista->setActive(false);
  if (GameObject* vista = opcionesJugador[static_cast<std::size_t>(index)].gameObjectEnEscena.get()) vista->setActive(true);
  prefabJugadorElegido(world()) = prefabsDeJuego[static_cast<std::size_t>(index)];
}

void SelectorDeJugador::EmpezarJugar() {
  Log& log = world().log();
  if (!prefabJugadorElegido(world())) return log.error("ERROR: Selecciona un personaje primero.");
  if (escenaIndexFinal == 0)
    return log.error("ERROR: El índice de zona es 0. Debes cargar la escena de selección desde el menú principal.");
  // Zones count from 1 and the list from 0: zone 1 opens entry 0, and with six entries zone 7
  // gives entry 6 and is refused.
  const int entrada = escenaIndexFinal - 1;
  if (entrada < 0 || entrada >= static_cast<int>(escenasFinales.size()))
    return log.error(
        "ERROR: El índice {0} está fuera del rango de la lista 'Escenas Finales'. Asegúrate de que la lista en el "
        "Inspector tenga 6 elementos.",
        escenaIndexFinal);
  const std::string& escena = escenasFinales[static_cast<std::size_t>(entrada)];
  if (escena.empty())
    return log.error("ERROR: La escena final para el índice {0} está vacía. Asigna el nombre en el Inspector.",
                     escenaIndexFinal);
  // The cursor is locked before the load is requested; the refusal branch below undoes it.
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  log.info("Cargando escena de juego final: {0}", escena);
  // A refused file keeps the selection scene: give the player the cursor back.
  if (!world().service<SceneService>().loadScene(escena)) liberarCursor();
}

void SelectorDeJugador::VolverAlMenu() {
  // Time scale belongs to the world, not the scene, so a slowed or paused value is reset before
  // leaving.
  world().setTimeScale(1);
  // A refused menu keeps the selection scene, so the selector stays with it.
  if (world().service<SceneService>().loadScene(nombreEscenaMenuPrincipal)) world().destroy(gameObject());
}

void SelectorDeJugador::alCargarEscena(const std::string& nombre) {
  // While a valid zone is held, only its battle scene triggers the spawn, and other scenes, the
  // menu included, are ignored. The branch below therefore needs a zone of 0 or one beyond the
  // list.
  if (escenaIndexFinal > 0 && static_cast<int>(escenasFinales.size()) >= escenaIndexFinal) {
    if (nombre == escenasFinales[static_cast<std::size_t>(escenaIndexFinal - 1)]) aparicion_.start(RutinaAparicion());
    return;
  }
  if (nombre == nombreEscenaMenuPrincipal) {
    liberarCursor();
    if (!opcionesJugador.empty()) SeleccionarJugador(jugadorSeleccionadoIndex(world()));
  }
}

Routine SelectorDeJugador::RutinaAparicion() {
  co_await AparecerJugador(world(), prefabJugadorElegido(world()), nombrePuntoAparicion, " Destruyendo Selector.");
  // Reached after a failed spawn too, since AparecerJugador() just returns early; the selector
  // does not linger in the battle.
  world().destroy(gameObject());
}

// Template and strings are taken by value because the coroutine outlives the call that created it,
// and a caller's temporaries would be gone after the first wait. The world is a reference and must
// outlive the routine.
Routine SelectorDeJugador::AparecerJugador(World& world, Template plantilla, std::string nombrePunto, std::string cierre) {
  co_await nextFrame();
  GameObject* punto = world.find(nombrePunto);
  if (!punto || !plantilla) {
    world.log().error("Error al instanciar jugador: punto de aparición o prefab no encontrado.");
    co_return;
  }
  const Transform& pose = punto->transform();
  GameObject* creado = world.instantiate(plantilla, pose.position(), pose.rotation());
  if (!creado) co_return;
  // The template may be stored inactive, in which case its clone starts inactive as well.
  if (!creado->activeSelf()) creado->setActive(true);
  // Across the next wait the hero is kept as a handle, because it may be destroyed in that frame
  // and a raw pointer would dangle.
  const Handle<GameObject> jugador = creado->handle();
  // Copied before the wait, so the final log line does not depend on the template still existing
  // by then.
  const std::string nombrePlantilla = plantilla.get()->name();
  co_await nextFrame();
  GameObject* heroe = jugador.get();
  if (!heroe) co_return;  // destroyed in its first frame: nothing left to keep active
  // Something in the hero's first frame may have switched it off; this second check turns it back
  // on once, and later deactivations are left alone.
  if (!heroe->activeSelf()) {
    heroe->setActive(true);
    world.log().warning("El jugador fue desactivado inmediatamente después de la instanciación. Forzado a activo.");
  }
  world.log().info("Jugador '{0}' instanciado y activo en la escena.{1}", nombrePlantilla, cierre);
}

}  // namespace savia
