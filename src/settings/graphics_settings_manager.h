#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "player/camera_look_input.h"
#include "settings/custom_resolution.h"
#include "settings/graphics_applier.h"

namespace savia {

// The settings and pause panel of a scene. Escape or its button opens it
// (time stops, cursor free); it steps texture quality, grass, resolution and
// the two look sensitivities, toggles shadows, trees and bushes, and offers
// resume, restart and main menu. Every change is stored and applied at once.
// Loading a scene with the menu forces low graphics; the first menu of the
// run sets up GraphicsApplier.
class GraphicsSettingsManager : public Component {
  SAVIA_COMPONENT(GraphicsSettingsManager)
 public:
  static constexpr std::string_view CalidadTexturasKey = GraphicsApplier::CalidadTexturasKey;
  static constexpr std::string_view SombrasActivadasKey = GraphicsApplier::SombrasActivadasKey;
  static constexpr std::string_view DensidadCespedKey = GraphicsApplier::DensidadCespedKey;
  static constexpr std::string_view ArbolesHighLowKey = GraphicsApplier::ArbolesHighLowKey;
  static constexpr std::string_view ArbustoActivadoKey = GraphicsApplier::ArbustoActivadoKey;
  static constexpr std::string_view ResolucionIndexKey = GraphicsApplier::ResolucionIndexKey;
  static constexpr std::string_view SensibilidadNormalKey = GraphicsApplier::SensibilidadNormalKey;
  static constexpr std::string_view SensibilidadZoomKey = GraphicsApplier::SensibilidadZoomKey;
  static constexpr int DefSensNormal = GraphicsApplier::DefSensNormal;
  static constexpr int DefSensZoom = GraphicsApplier::DefSensZoom;
  static constexpr int MinSens = 50;
  static constexpr int MaxSens = 1000;
  static constexpr int Incremento = 10;

  SAVIA_FIELD(std::vector<CustomResolution>, resoluciones){
      {400, 180}, {600, 270}, {800, 360}, {1000, 450}, {1200, 540},
      {1400, 630}, {1600, 720}, {2000, 900}, {2400, 1080}};
  SAVIA_FIELD(Handle<GameObject>, panelAjustes);
  SAVIA_FIELD(Handle<UiButton>, botonAbrirMenu);
  SAVIA_FIELD(Handle<UiButton>, botonSubirTextura);
  SAVIA_FIELD(Handle<UiButton>, botonBajarTextura);
  SAVIA_FIELD(Handle<UiButton>, botonAlternarSombras);
  SAVIA_FIELD(Handle<UiButton>, botonSubirCesped);
  SAVIA_FIELD(Handle<UiButton>, botonBajarCesped);
  SAVIA_FIELD(Handle<UiButton>, botonAlternarArboles);
  SAVIA_FIELD(Handle<UiButton>, botonAlternarArbusto);
  SAVIA_FIELD(Handle<UiButton>, botonSubirResolucion);
  SAVIA_FIELD(Handle<UiButton>, botonBajarResolucion);
  SAVIA_FIELD(Handle<UiText>, textoResolucion);
  SAVIA_FIELD(Handle<UiButton>, botonSubirSensibilidadNormal);
  SAVIA_FIELD(Handle<UiButton>, botonBajarSensibilidadNormal);
  SAVIA_FIELD(Handle<UiText>, textoSensibilidadNormal);
  SAVIA_FIELD(Handle<UiButton>, botonSubirSensibilidadZoom);
  SAVIA_FIELD(Handle<UiButton>, botonBajarSensibilidadZoom);
  SAVIA_FIELD(Handle<UiText>, textoSensibilidadZoom);
  SAVIA_FIELD(Handle<UiButton>, botonVolver);
  SAVIA_FIELD(Handle<UiButton>, botonReiniciar);
  SAVIA_FIELD(Handle<UiButton>, botonMenuPrincipal);
  SAVIA_FIELD(std::string, nombreEscenaPrincipal);
  SAVIA_FIELD(std::vector<std::string>, escenasSinBotonesDeControl);
  SAVIA_FIELD(Handle<CameraLookInput>, cameraLook);  // kept for the level; no operation reads it
  SAVIA_FIELD(int, nivelMinimoTexturas) = 1;
  SAVIA_FIELD(int, nivelMaximoTexturas) = 4;
  SAVIA_FIELD(int, nivelMaximoCesped) = 3;

  static void reflect(Reflect<GraphicsSettingsManager>& r) {
    r.message<&GraphicsSettingsManager::AlternarMenuDesdeBoton>("AlternarMenuDesdeBoton");
  }

  // Opens the panel when closed, closes it when open; nothing without a panel.
  void AlternarMenuDesdeBoton();

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // The panel's operations, public so tests and tools can drive them as the
  // buttons do.
  void PausarJuego();
  void ReanudarJuego();
  void ReiniciarEscena();
  void CargarMenuPrincipal();
  void SubirNivelTextura();
  void BajarNivelTextura();
  void SubirDensidadCesped();
  void BajarDensidadCesped();
  void SubirResolucion();
  void BajarResolucion();
  void AlternarSombras();
  void AlternarArbolesHighLow();
  void AlternarArbusto();
  // Adds `incremento` to the sensitivity under `key` within 50..1000, stores
  // and flushes it, shows both and pushes them to every look camera.
  void ActualizarSensibilidad(std::string_view key, UiText* textMesh, int incremento);

 private:
  void InicializarValores();
  void ForzarConfiguracionInicial();
  void ConectarBotones();
  void AjustarBotonesDeControl();
  void cambiarNivelTextura(int paso);
  void cambiarDensidadCesped(int paso);
  void cambiarResolucion(int paso);
  int alternar(std::string_view key);
  GameObject* buscarObjeto(std::string_view name) const;
  Prefs& prefs() const;
};

}  // namespace savia
