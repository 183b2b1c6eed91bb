#pragma once
#include <optional>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "plants/planta_info.h"

namespace savia {

// The placement table: a button opens a panel of plant buttons; a click
// places that plant on the ground below the placement point, starts the
// entry's recharge and closes the panel. Placed plants alive at once are
// limited across all kinds together. While the panel is open the hero's
// movement, jump and camera components are off and the cursor is free.
class PlantSelector : public Component {
  SAVIA_COMPONENT(PlantSelector)
 public:
  static constexpr float kAlturaRayo = 1;     // the ground ray starts this far above the point
  static constexpr float kLargoRayo = 15;     // and reaches this far down
  static constexpr float kFactorAtenuado = 0.4f;  // colour (alpha too) of a button just used

  SAVIA_FIELD(Handle<Transform>, puntoPlanta);
  SAVIA_FIELD(Handle<GameObject>, tablaPlantas);
  SAVIA_FIELD(Handle<UiButton>, botonAbrirTabla);
  SAVIA_FIELD(Handle<UiText>, contadorPlantasTexto);
  SAVIA_FIELD(std::vector<PlantaInfo>, plantas);
  SAVIA_FIELD(std::vector<Handle<Component>>, scriptsMovimiento);
  SAVIA_FIELD(std::vector<Handle<Component>>, scriptsSalto);
  SAVIA_FIELD(std::vector<Handle<Component>>, scriptsCamara);
  SAVIA_FIELD(LayerMask, layerSuelo);
  SAVIA_FIELD(int, limitePlantasActivas) = 12;
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, sonidosPlantado);
  SAVIA_FIELD(float, volumenPlantado) = 1;
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, sonidosAbrirTabla);
  SAVIA_FIELD(float, volumenAbrir) = 1;
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, sonidosCerrarTabla);
  SAVIA_FIELD(float, volumenCerrar) = 1;

  // Without a value toggles the table; with one forces it open (true) or
  // closed (false).
  void ToggleTablaLogic(std::optional<bool> forzarEstado = std::nullopt);
  // Places the plant of entry `indice` of `plantas` (what its button calls).
  void SeleccionarYPlantar(int indice);

  bool tablaAbierta() const { return tablaActiva; }
  int plantasVivas() const { return static_cast<int>(plantasInstanciadas.size()); }

  void start() override;
  void update() override;

 private:
  // Switches the listed gameplay components off (remembering which were on)
  // or back on (exactly those it switched off).
  void ActivarScripts(bool activar);
  void ActualizarContadorPlantas();
  void ReproducirClipAleatorio(const std::vector<Asset<AudioClip>>& clips, float volumen);
  void OlvidarPlantasDestruidas();
  void MostrarTabla(bool visible);

  SAVIA_STATE(std::vector<Handle<GameObject>>, plantasInstanciadas);
  SAVIA_STATE(bool, tablaActiva) = false;
  // The listed components the open table switched off, to switch back on.
  SAVIA_STATE(std::vector<Handle<Component>>, scriptsApagados);
  Handle<AudioSource> fuenteAudio_;  // found or added in start()
};

}  // namespace savia
