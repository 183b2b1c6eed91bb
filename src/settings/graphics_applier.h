#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/scene/scene_service.h"
#include "platform/ui/ui.h"
#include "player/camera_look_input.h"
#include "settings/custom_resolution.h"

namespace savia {

// Turns the stored graphics settings into quality settings and scene state.
// It has no object of its own: its state lives once per run (per World), set
// up by the first settings menu of the run, and from then on it reapplies the
// stored settings after every replacing scene load.
//
// This class is the one place that names the preference keys, their defaults
// and their effects; the settings menu and the look camera use the same keys.
class GraphicsApplier {
 public:
  static constexpr std::string_view CalidadTexturasKey = "CalidadTexturas";
  static constexpr std::string_view SombrasActivadasKey = "SombrasActivadas";
  static constexpr std::string_view DensidadCespedKey = "DensidadCesped";
  static constexpr std::string_view ArbolesHighLowKey = "ArbolesHighLow";
  static constexpr std::string_view ArbustoActivadoKey = "ArbustoActivado";
  static constexpr std::string_view ResolucionIndexKey = "ResolucionIndex";
  static constexpr std::string_view SensibilidadNormalKey = CameraLookInput::SensibilidadNormalKey;
  static constexpr std::string_view SensibilidadZoomKey = CameraLookInput::SensibilidadZoomKey;

  static constexpr int DefCalidadTexturas = 4;
  static constexpr int DefSombras = 0;
  static constexpr int DefDensidadCesped = 0;
  static constexpr int DefArbolesHighLow = 1;
  static constexpr int DefArbusto = 1;
  static constexpr int DefResolucionIndex = 5;
  static constexpr int DefSensNormal = CameraLookInput::DefSensNormal;
  static constexpr int DefSensZoom = CameraLookInput::DefSensZoom;

  static constexpr std::string_view HighDetailTreesName = "ArbolesHigh";
  static constexpr std::string_view LowDetailTreesName = "ArbolesLow";
  static constexpr std::string_view BushName = "Arbusto";

  // Detail distance per grass level, and the level that means full density.
  static constexpr float kDistanciaPorNivelCesped = 30;
  static constexpr float kNivelesCesped = 3;
  static constexpr int kMipmapMaximo = 3;

  using FindObjectFunc = std::function<GameObject*(std::string_view)>;

  // First call of the run only: keeps the list and the runner (the component
  // the shadow routine runs on), listens for scene loads, applies everything.
  static void Initialize(World& world, std::vector<CustomResolution> availableResolutions, Component& runner);
  // As above without a runner: shadows then only set the quality setting.
  static void Initialize(World& world, std::vector<CustomResolution> availableResolutions);
  // Whether a settings menu has initialised the applier in this run.
  static bool isInitialized(World& world);
  // The resolution list of the first initialisation (empty before).
  static const std::vector<CustomResolution>& cachedResolutions(World& world);
  // The runner of the first initialisation; empty once its scene is gone.
  static Component* runner(World& world);

  // Reapplies everything after a replacing load; additive loads are ignored.
  static void OnSceneLoaded(World& world, const std::string& scene, LoadSceneMode mode);
  // Applies every stored setting (textures, grass, shadows, resolution,
  // trees, bushes, sensitivities).
  static void AplicarConfiguracionCompleta(World& world);

  // Mipmap limit = clamp(nivel − 1, 0, 3).
  static void AplicarCalidadTexturas(World& world, int nivel);
  // Global detail scale = nivel; terrains not at nivel ÷ 3 get that density
  // and a detail distance of nivel × 30.
  static void AplicarDensidadCesped(World& world, int nivel);
  // The shadow routine: quality setting now, light shadow types one frame
  // later, then the store is flushed. Start it on a component.
  static Routine ApplyShadowToggle(World& world, bool activado);
  // Sets entry `index` of the list, borderless full screen, and shows it in
  // `textoResolucion` as "WxH"; an index off the list changes nothing.
  static void AplicarResolucion(World& world, const std::vector<CustomResolution>& resoluciones, int index,
                                UiText* textoResolucion);
  // "ArbolesHigh" on exactly when the key (default 1) is 1, "ArbolesLow" otherwise.
  static void AplicarEstadoArboles(World& world, std::string_view key, const FindObjectFunc& findObjectFunc);
  // "Arbusto" on exactly when the key (default 1) is 1.
  static void AplicarEstadoArbusto(World& world, std::string_view key, const FindObjectFunc& findObjectFunc);
  // The first scene object (active or not, never a template) named exactly `name`.
  static GameObject* FindObjectIncludingInactive(World& world, std::string_view name);
  // Every look camera in the loaded scenes, active or not, reloads its sensitivities.
  static void AplicarSensibilidadGlobalmente(World& world);
  // Shows the stored sensitivities as plain integers in the texts given.
  static void AplicarSensibilidad(World& world, UiText* textoSensNormal, UiText* textoSensZoom);

 private:
  static void inicializar(World& world, std::vector<CustomResolution> resoluciones, Component* runner);
  static void aplicarSombrasSoloCalidad(World& world, bool activado);
};

}  // namespace savia
