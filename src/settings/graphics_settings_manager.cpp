/*
 * Runs a scene's settings and pause panel by keeping every option as an integer in the preference
 * store and handing its effect to GraphicsApplier. On load it fills in missing keys, forces the
 * low graphics values and initialises the applier; once started it closes the panel, connects the
 * buttons and lets time run. A button press then reads the stored value, steps or flips it within
 * its bounds, stores it and calls the matching applier method. Some applier methods read the store
 * themselves, so storing has to come before applying. Pausing has no flag of its own: the panel
 * being active is what the toggle checks.
 */
#include "settings/graphics_settings_manager.h"

#include <algorithm>

namespace savia {

SAVIA_REGISTER(GraphicsSettingsManager)

namespace {

void mostrarObjeto(UiButton* boton, bool visible) {
  if (boton) boton->gameObject().setActive(visible);
}

}  // namespace

Prefs& GraphicsSettingsManager::prefs() const { return world().service<PrefsService>(); }

// The order matters: missing keys first, then the forced values, then the applier, which on the
// first call of the run applies whatever is stored at that moment. For later menus Initialize
// keeps its first list and runner, and the forced values take effect through the scene-loaded
// notification.
void GraphicsSettingsManager::awake() {
  // All of this runs before the scene-loaded notification, so what the
  // applier then reapplies are the forced low values just written.
  InicializarValores();
  ForzarConfiguracionInicial();
  GraphicsApplier::Initialize(world(), resoluciones, *this);
}

void GraphicsSettingsManager::InicializarValores() {
  Prefs& p = prefs();
  // Writes only absent keys, so a resolution or sensitivity chosen in an earlier run is kept. The
  // other five keys are overwritten straight afterwards by ForzarConfiguracionInicial.
  const auto siFalta = [&p](std::string_view key, int valor) {
    if (!p.hasKey(key)) p.setInt(key, valor);
  };
  siFalta(CalidadTexturasKey, nivelMaximoTexturas);
  siFalta(SombrasActivadasKey, 0);
  siFalta(DensidadCespedKey, 0);
  siFalta(ArbolesHighLowKey, 1);
  siFalta(ArbustoActivadoKey, 1);
  siFalta(ResolucionIndexKey, GraphicsApplier::DefResolucionIndex);
  siFalta(SensibilidadNormalKey, DefSensNormal);
  siFalta(SensibilidadZoomKey, DefSensZoom);
  p.save();
}

void GraphicsSettingsManager::ForzarConfiguracionInicial() {
  // Every scene with the menu starts on low graphics; resolution and
  // sensitivities keep what the player chose.
  Prefs& p = prefs();
  // A higher texture level means coarser textures: level 4 gives a mipmap limit of clamp(4 − 1, 0,
  // 3) = 3, level 1 gives 0.
  p.setInt(CalidadTexturasKey, nivelMaximoTexturas);
  p.setInt(SombrasActivadasKey, 0);
  p.setInt(DensidadCespedKey, 0);
  p.setInt(ArbolesHighLowKey, 0);
  p.setInt(ArbustoActivadoKey, 0);
  p.save();
}

// Puts the scene into its playing state whatever the time scale was before: panel closed, time at
// 1, cursor locked and hidden.
void GraphicsSettingsManager::start() {
  if (GameObject* panel = panelAjustes.get()) panel->setActive(false);
  world().setTimeScale(1);
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  // The applier's full pass is given no text to write to, so the resolution is applied again here
  // with this menu's own label.
  GraphicsApplier::AplicarResolucion(world(), resoluciones,
                                     prefs().getInt(ResolucionIndexKey, GraphicsApplier::DefResolucionIndex),
                                     textoResolucion.get());
  ConectarBotones();
  AjustarBotonesDeControl();
}

void GraphicsSettingsManager::ConectarBotones() {
  const auto conectar = [this](const Handle<UiButton>& boton, auto accion) {
    // Owned by this menu: a button that outlives it drops the listener.
    if (UiButton* b = boton.get()) b->onClick.addListener(lifeToken(), [this, accion] { (this->*accion)(); });
  };
  // Listeners hold the text as a handle and look it up at each click. They hold the key only as a
  // view, so it must point to characters that outlive the button, as the constexpr keys passed
  // below do.
  const auto sensibilidad = [this](const Handle<UiButton>& boton, std::string_view key, const Handle<UiText>& texto,
                                   int incremento) {
    if (UiButton* b = boton.get())
      b->onClick.addListener(lifeToken(), [this, key, texto, incremento] {
        ActualizarSensibilidad(key, texto.get(), incremento);
      });
  };
  conectar(botonAbrirMenu, &GraphicsSettingsManager::AlternarMenuDesdeBoton);
  conectar(botonVolver, &GraphicsSettingsManager::ReanudarJuego);
  conectar(botonReiniciar, &GraphicsSettingsManager::ReiniciarEscena);
  conectar(botonMenuPrincipal, &GraphicsSettingsManager::CargarMenuPrincipal);
  conectar(botonSubirTextura, &GraphicsSettingsManager::SubirNivelTextura);
  conectar(botonBajarTextura, &GraphicsSettingsManager::BajarNivelTextura);
  conectar(botonAlternarSombras, &GraphicsSettingsManager::AlternarSombras);
  conectar(botonSubirCesped, &GraphicsSettingsManager::SubirDensidadCesped);
  conectar(botonBajarCesped, &GraphicsSettingsManager::BajarDensidadCesped);
  conectar(botonSubirResolucion, &GraphicsSettingsManager::SubirResolucion);
  conectar(botonBajarResolucion, &GraphicsSettingsManager::BajarResolucion);
  conectar(botonAlternarArboles, &GraphicsSettingsManager::AlternarArbolesHighLow);
  conectar(botonAlternarArbusto, &GraphicsSettingsManager::AlternarArbusto);
  sensibilidad(botonSubirSensibilidadNormal, SensibilidadNormalKey, textoSensibilidadNormal, Incremento);
  sensibilidad(botonBajarSensibilidadNormal, SensibilidadNormalKey, textoSensibilidadNormal, -Incremento);
  sensibilidad(botonSubirSensibilidadZoom, SensibilidadZoomKey, textoSensibilidadZoom, Incremento);
  sensibilidad(botonBajarSensibilidadZoom, SensibilidadZoomKey, textoSensibilidadZoom, -Incremento);
}

// Hides restart and main menu when the active scene's name exactly matches an entry of
// escenasSinBotonesDeControl; an empty list shows both. Runs at start and again each time the
// panel opens.
void GraphicsSettingsManager::AjustarBotonesDeControl() {
  const std::string& escena = world().service<SceneService>().activeSceneName();
  const bool ocultar = std::find(escenasSinBotonesDeControl.begin(), escenasSinBotonesDeControl.end(), escena) !=
                       escenasSinBotonesDeControl.end();
  mostrarObjeto(botonReiniciar.get(), !ocultar);
  mostrarObjeto(botonMenuPrincipal.get(), !ocultar);
}

void GraphicsSettingsManager::update() {
  if (world().service<Input>().getKeyDown("Escape")) AlternarMenuDesdeBoton();
}

void GraphicsSettingsManager::AlternarMenuDesdeBoton() {
  GameObject* panel = panelAjustes.get();
  // PausarJuego stops time even without a panel, so this check keeps Escape from freezing a scene
  // that has nothing to close.
  if (!panel) return;
  if (panel->activeSelf())
    ReanudarJuego();
  else
    PausarJuego();
}

void GraphicsSettingsManager::PausarJuego() {
  if (GameObject* panel = panelAjustes.get()) {
    panel->setActive(true);
    AjustarBotonesDeControl();
    GraphicsApplier::AplicarSensibilidad(world(), textoSensibilidadNormal.get(), textoSensibilidadZoom.get());
    if (UiButton* volver = botonVolver.get())
      if (EventSystem* sistema = EventSystem::current(world())) {
        // Clearing first makes the next call a real change of selection even if the resume button
        // was already the selected object.
        sistema->setSelected(nullptr);
        sistema->setSelected(&volver->gameObject());
      }
  }
  world().setTimeScale(0);
  world().service<UiService>().setCursor(CursorLockMode::None, true);
  // Texture, grass and resolution steps only set their value; this flushes any still pending from
  // before the panel opened.
  prefs().save();
}

void GraphicsSettingsManager::ReanudarJuego() {
  if (GameObject* panel = panelAjustes.get()) panel->setActive(false);
  world().setTimeScale(1);
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  if (EventSystem* sistema = EventSystem::current(world())) sistema->setSelected(nullptr);
}

void GraphicsSettingsManager::ReiniciarEscena() {
  // Flushed before the load, though only resolution and sensitivities carry over visibly: the
  // reloaded scene's menu forces the other five keys low again.
  prefs().save();
  SceneService& escenas = world().service<SceneService>();
  // A refused scene leaves the panel as it was, paused, rather than running
  // the battle behind an open menu.
  if (escenas.loadScene(escenas.activeSceneName())) world().setTimeScale(1);
}

void GraphicsSettingsManager::CargarMenuPrincipal() {
  prefs().save();
  if (nombreEscenaPrincipal.empty()) {
    world().setTimeScale(1);
    return;
  }
  // As with a restart, time resumes only if the load is accepted; a refused one leaves the game
  // paused.
  if (world().service<SceneService>().loadScene(nombreEscenaPrincipal)) world().setTimeScale(1);
}

// Steps the texture level within its two bounds, stores it and applies it. With bounds 1 and 4, a
// step of +1 from 4 gives min(5, 4) = 4, and −1 from 1 gives max(1, 0) = 1.
void GraphicsSettingsManager::cambiarNivelTextura(int paso) {
  const int actual = prefs().getInt(CalidadTexturasKey, nivelMinimoTexturas);
  // Not std::clamp: a level whose bounds are the wrong way round gets the
  // lower bound instead of undefined behaviour.
  const int nuevo = std::max(nivelMinimoTexturas, std::min(actual + paso, nivelMaximoTexturas));
  prefs().setInt(CalidadTexturasKey, nuevo);
  GraphicsApplier::AplicarCalidadTexturas(world(), nuevo);
}

// Raising quality lowers the number, because the level drives a mipmap limit; hence −1 here and +1
// for lowering.
void GraphicsSettingsManager::SubirNivelTextura() { cambiarNivelTextura(-1); }
void GraphicsSettingsManager::BajarNivelTextura() { cambiarNivelTextura(+1); }

void GraphicsSettingsManager::cambiarDensidadCesped(int paso) {
  const int actual = prefs().getInt(DensidadCespedKey, 0);
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires; a
  // negative nivelMaximoCesped therefore pins grass at 0.
  const int nuevo = std::clamp(actual + paso, 0, std::max(0, nivelMaximoCesped));
  prefs().setInt(DensidadCespedKey, nuevo);
  GraphicsApplier::AplicarDensidadCesped(world(), nuevo);
}

void GraphicsSettingsManager::SubirDensidadCesped() { cambiarDensidadCesped(+1); }
void GraphicsSettingsManager::BajarDensidadCesped() { cambiarDensidadCesped(-1); }

void GraphicsSettingsManager::cambiarResolucion(int paso) {
  // No list offers nothing to step through (and no bound to clamp to).
  if (resoluciones.empty()) return;
  const int actual = prefs().getInt(ResolucionIndexKey, GraphicsApplier::DefResolucionIndex);
  // Also brings a stored index beyond the list back into it: with nine entries, 12 stepped down
  // gives 11, clamped to 8, which is 2400x1080 in the default list.
  const int nuevo = std::clamp(actual + paso, 0, static_cast<int>(resoluciones.size()) - 1);
  prefs().setInt(ResolucionIndexKey, nuevo);
  GraphicsApplier::AplicarResolucion(world(), resoluciones, nuevo, textoResolucion.get());
}

void GraphicsSettingsManager::SubirResolucion() { cambiarResolucion(+1); }
void GraphicsSettingsManager::BajarResolucion() { cambiarResolucion(-1); }

// Flips a stored 0 or 1 and returns the new value; a key not yet stored counts as 0 and becomes 1.
// Applying the result is left to the caller.
int GraphicsSettingsManager::alternar(std::string_view key) {
  const int nuevo = 1 - prefs().getInt(key, 0);
  prefs().setInt(key, nuevo);
  return nuevo;
}

void GraphicsSettingsManager::AlternarSombras() {
  const bool activado = alternar(SombrasActivadasKey) == 1;
  // The light shadow types change one frame later, so this has to run as a routine on a component
  // rather than as a plain call.
  startRoutine(GraphicsApplier::ApplyShadowToggle(world(), activado));
}

// The search must include inactive objects, since the tree and bush groups being switched back on
// are inactive at that point.
GameObject* GraphicsSettingsManager::buscarObjeto(std::string_view name) const {
  return GraphicsApplier::FindObjectIncludingInactive(world(), name);
}

void GraphicsSettingsManager::AlternarArbolesHighLow() {
  // The returned value is not needed: the applier reads the key itself, so the flip must be stored
  // before the call below.
  alternar(ArbolesHighLowKey);
  GraphicsApplier::AplicarEstadoArboles(world(), ArbolesHighLowKey,
                                        [this](std::string_view name) { return buscarObjeto(name); });
}

void GraphicsSettingsManager::AlternarArbusto() {
  alternar(ArbustoActivadoKey);
  GraphicsApplier::AplicarEstadoArbusto(world(), ArbustoActivadoKey,
                                        [this](std::string_view name) { return buscarObjeto(name); });
}

void GraphicsSettingsManager::ActualizarSensibilidad(std::string_view key, UiText* /*textMesh*/, int incremento) {
  const int porDefecto = key == SensibilidadNormalKey ? DefSensNormal : DefSensZoom;
  // Stepping past a bound stops on it: 995 + 10 gives 1000, and 50 − 10 stays at 50.
  const int nuevo = std::clamp(prefs().getInt(key, porDefecto) + incremento, MinSens, MaxSens);
  prefs().setInt(key, nuevo);
  prefs().save();
  // Both calls work from the stored values, so they must follow setInt. Both texts are refreshed
  // whichever key changed, which is why the text parameter goes unused.
  GraphicsApplier::AplicarSensibilidad(world(), textoSensibilidadNormal.get(), textoSensibilidadZoom.get());
  GraphicsApplier::AplicarSensibilidadGlobalmente(world());
}

// Flushes only on shutdown; restart and main menu flush for themselves before they load a scene.
void GraphicsSettingsManager::onDestroy() {
  // Quitting tears the world down: what was changed since the last flush is kept.
  if (world().isShuttingDown()) prefs().save();
}

}  // namespace savia
