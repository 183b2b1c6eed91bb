/*
 * Brings a world in line with the stored graphics and sensitivity preferences, once at
 * initialisation and again after each single-mode scene load. The first Initialize keeps the
 * resolution list and the optional runner in run-scoped state, subscribes to scene loads and makes
 * a full pass; later calls change nothing. A full pass covers textures, grass, shadows,
 * resolution, trees, bush and cameras, because a new scene arrives with its own object values.
 * Shadows are the one step that needs a routine, which is what the runner is for.
 */
#include "settings/graphics_applier.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/run_scoped.h"
#include "platform/render/light.h"
#include "platform/render/quality_settings.h"
#include "platform/render/terrain.h"

namespace savia {

namespace {

// What the applier keeps for the run.
struct EstadoGraphicsApplier {
  bool isInitialized = false;
  std::vector<CustomResolution> cachedResolutions;
  Handle<Component> runner;  // reads empty once its scene is gone
};

EstadoGraphicsApplier& estado(World& world) { return runScoped<EstadoGraphicsApplier>(world); }

ShadowQuality calidadDeSombras(bool activado) { return activado ? ShadowQuality::All : ShadowQuality::Disable; }

}  // namespace

void GraphicsApplier::Initialize(World& world, std::vector<CustomResolution> availableResolutions, Component& runner) {
  inicializar(world, std::move(availableResolutions), &runner);
}

// Without a runner, full passes change shadows only through the quality setting and leave the
// lights as the level has them.
void GraphicsApplier::Initialize(World& world, std::vector<CustomResolution> availableResolutions) {
  inicializar(world, std::move(availableResolutions), nullptr);
}

void GraphicsApplier::inicializar(World& world, std::vector<CustomResolution> resoluciones, Component* runner) {
  EstadoGraphicsApplier& e = estado(world);
  if (e.isInitialized) return;  // the first menu of the run keeps its list and runner
  e.cachedResolutions = std::move(resoluciones);
  e.runner = runner ? runner->handle() : Handle<Component>();
  // The scene service lives as long as the world, and so does this state.
  world.service<SceneService>().onSceneLoaded().connect(
      [&world](const std::string& scene, LoadSceneMode mode) { OnSceneLoaded(world, scene, mode); });
  e.isInitialized = true;
  world.log().info(runner ? "[GraphicsApplier] Sistema de persistencia inicializado."
                          : "[GraphicsApplier] Sistema de persistencia inicializado (Sin Runner).");
  // The first pass runs now instead of waiting for the next scene load.
  AplicarConfiguracionCompleta(world);
}

bool GraphicsApplier::isInitialized(World& world) { return estado(world).isInitialized; }

const std::vector<CustomResolution>& GraphicsApplier::cachedResolutions(World& world) {
  return estado(world).cachedResolutions;
}

Component* GraphicsApplier::runner(World& world) { return estado(world).runner.get(); }

void GraphicsApplier::OnSceneLoaded(World& world, const std::string& scene, LoadSceneMode mode) {
  // Additive loads are skipped, so objects they bring in keep their own values until the next full
  // pass.
  if (mode != LoadSceneMode::Single) return;
  world.log().info("[GraphicsApplier] Escena cargada: {0}. Aplicando configuración persistente.", scene);
  AplicarConfiguracionCompleta(world);
}

void GraphicsApplier::AplicarConfiguracionCompleta(World& world) {
  Prefs& prefs = world.service<PrefsService>();
  AplicarCalidadTexturas(world, prefs.getInt(CalidadTexturasKey, DefCalidadTexturas));
  AplicarDensidadCesped(world, prefs.getInt(DensidadCespedKey, DefDensidadCesped));

  // Only a stored 1 means on; any other number turns shadows off.
  const bool sombras = prefs.getInt(SombrasActivadasKey, DefSombras) == 1;
  // A runner on a hidden object cannot run routines: the quality setting
  // alone applies then, as when its scene is gone.
  Component* r = runner(world);
  if (r && r->gameObject().activeInHierarchy())
    r->startRoutine(ApplyShadowToggle(world, sombras));
  else
    aplicarSombrasSoloCalidad(world, sombras);

  const auto& resoluciones = estado(world).cachedResolutions;
  // With no list there is nothing to index, so the current resolution stays as it is.
  if (!resoluciones.empty())
    AplicarResolucion(world, resoluciones, prefs.getInt(ResolucionIndexKey, DefResolucionIndex), nullptr);

  // The search must also see inactive objects: a tree group hidden by an earlier pass could
  // otherwise never be found and shown again.
  const FindObjectFunc buscar = [&world](std::string_view name) { return FindObjectIncludingInactive(world, name); };
  AplicarEstadoArboles(world, ArbolesHighLowKey, buscar);
  AplicarEstadoArbusto(world, ArbustoActivadoKey, buscar);
  AplicarSensibilidadGlobalmente(world);
}

// Levels start at 1, which gives limit 0. A stored 0 or a negative level is clamped to 0 too, and
// high levels stop at kMipmapMaximo.
void GraphicsApplier::AplicarCalidadTexturas(World& world, int nivel) {
  world.service<QualitySettings>().setGlobalTextureMipmapLimit(std::clamp(nivel - 1, 0, kMipmapMaximo));
}

// The quality setting takes the raw level, while each terrain takes its share of kNivelesCesped:
// the top level gives density 1, and level 0 gives density 0.
void GraphicsApplier::AplicarDensidadCesped(World& world, int nivel) {
  world.service<QualitySettings>().setTerrainDetailDensityScale(static_cast<float>(nivel));
  // The same level always yields the same quotient, so the exact comparison below recognises
  // terrains that an earlier pass has set.
  const float densidad = static_cast<float>(nivel) / kNivelesCesped;
  for (Terrain* terreno : world.findObjectsOfType<Terrain>(false)) {
    // A terrain already at the wanted density keeps the distance the level gave it.
    if (terreno->detailObjectDensity == densidad) continue;
    terreno->detailObjectDensity = densidad;
    terreno->detailObjectDistance = static_cast<float>(nivel) * kDistanciaPorNivelCesped;
  }
}

void GraphicsApplier::aplicarSombrasSoloCalidad(World& world, bool activado) {
  world.service<QualitySettings>().setShadows(calidadDeSombras(activado));
}

// The quality setting changes first and the lights only a frame later, so code that reads the
// lights right after starting this still sees the old shadows. The world is held by reference
// across that wait and must outlive the routine.
Routine GraphicsApplier::ApplyShadowToggle(World& world, bool activado) {
  aplicarSombrasSoloCalidad(world, activado);
  co_await nextFrame();
  for (Light* luz : world.findObjectsOfType<Light>(false))
    luz->shadows = activado ? LightShadows::Soft : LightShadows::None;
  // Writes out preferences changed before this point; the routine itself stores no value.
  world.service<PrefsService>().save();
  world.log().info("[GraphicsApplier] Sombras alternadas a: {0}.", activado ? "True" : "False");
}

void GraphicsApplier::AplicarResolucion(World& world, const std::vector<CustomResolution>& resoluciones, int index,
                                        UiText* textoResolucion) {
  // A stored index may not fit the present list. With three entries 0 to 2 are accepted, while -1
  // or 3 leaves both the resolution and the label untouched. The negative test must come before
  // the cast to an unsigned type.
  if (index < 0 || index >= static_cast<int>(resoluciones.size())) return;
  const CustomResolution& r = resoluciones[static_cast<std::size_t>(index)];
  world.service<QualitySettings>().setResolution(r.width, r.height, FullScreenMode::FullScreenWindow);
  if (textoResolucion) textoResolucion->text = fmt::format("{0}x{1}", r.width, r.height);
}

// The two groups are opposites: 1 shows the high-detail trees and hides the low-detail ones, and
// any other value does the reverse. Each is looked up separately, so a scene with only one of them
// still works.
void GraphicsApplier::AplicarEstadoArboles(World& world, std::string_view key, const FindObjectFunc& findObjectFunc) {
  const bool altos = world.service<PrefsService>().getInt(key, DefArbolesHighLow) == 1;
  if (GameObject* high = findObjectFunc(HighDetailTreesName)) high->setActive(altos);
  if (GameObject* low = findObjectFunc(LowDetailTreesName)) low->setActive(!altos);
}

void GraphicsApplier::AplicarEstadoArbusto(World& world, std::string_view key, const FindObjectFunc& findObjectFunc) {
  const bool visible = world.service<PrefsService>().getInt(key, DefArbusto) == 1;
  if (GameObject* arbusto = findObjectFunc(BushName)) arbusto->setActive(visible);
}

// Walks the world's objects in order and returns the first match, so with duplicate names the
// later ones are never touched. Null means no object has the name.
GameObject* GraphicsApplier::FindObjectIncludingInactive(World& world, std::string_view name) {
  // By exact name, not as a path: world.find would read "a/b" as a path.
  for (GameObject* o : world.objects())
    if (o->name() == name) return o;
  return nullptr;
}

// Each camera reads its sensitivity from the preferences itself, so new values must be stored
// there before this call.
void GraphicsApplier::AplicarSensibilidadGlobalmente(World& world) {
  const auto camaras = world.findObjectsOfType<CameraLookInput>(true);
  for (CameraLookInput* camara : camaras) camara->CargarSensibilidadDesdePrefs();
  world.log().info("[GraphicsApplier] Sensibilidad actualizada en tiempo real a {0} scripts de cámara.",
                   camaras.size());
}

// Refreshes only the labels, and either may be null; moving the cameras to new values is left to
// AplicarSensibilidadGlobalmente.
void GraphicsApplier::AplicarSensibilidad(World& world, UiText* textoSensNormal, UiText* textoSensZoom) {
  Prefs& prefs = world.service<PrefsService>();
  if (textoSensNormal) textoSensNormal->text = std::to_string(prefs.getInt(SensibilidadNormalKey, DefSensNormal));
  if (textoSensZoom) textoSensZoom->text = std::to_string(prefs.getInt(SensibilidadZoomKey, DefSensZoom));
}

}  // namespace savia
