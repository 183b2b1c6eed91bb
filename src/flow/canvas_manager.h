#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

struct InputActionContext;

// The zone menu: an overlay with two pages of buttons. Opening it stops time
// and frees the cursor; closing it resumes time and captures the cursor. A
// zone button stores its zone number (1 to 6) for the hero selection and
// loads that scene. The menu survives scene loads until the selection scene
// has loaded, and then removes itself one frame later. Only one menu lives at
// a time: a later one destroys itself.
class CanvasManager : public Component {
  SAVIA_COMPONENT(CanvasManager)
 public:
  SAVIA_FIELD(std::string, nombreEscenaSeleccionJugador) = "EscenaSeleccionJugador";
  SAVIA_FIELD(Handle<GameObject>, canvasPrincipal);
  SAVIA_FIELD(Handle<GameObject>, panelNivel1);
  SAVIA_FIELD(Handle<GameObject>, panelNivel2);
  SAVIA_FIELD(Handle<UiButton>, botonAbrirMenuPrincipal);
  SAVIA_FIELD(Handle<UiButton>, botonActivaNivel2);
  SAVIA_FIELD(Handle<UiButton>, botonCerrarCanvas);
  SAVIA_FIELD(Handle<UiButton>, botonEscena1);
  SAVIA_FIELD(Handle<UiButton>, botonEscena2);
  SAVIA_FIELD(Handle<UiButton>, botonEscena3);
  SAVIA_FIELD(Handle<UiButton>, botonEscena4);
  SAVIA_FIELD(Handle<UiButton>, botonEscena5);
  SAVIA_FIELD(Handle<UiButton>, botonEscena6);
  SAVIA_FIELD(Handle<UiButton>, botonVolverNivel1);

  static void reflect(Reflect<CanvasManager>& r) {
    r.message<&CanvasManager::ToggleCanvas>("ToggleCanvas");
    r.message<&CanvasManager::AbrirDesdeBoton>("AbrirDesdeBoton");
    r.message<&CanvasManager::CerrarCanvas>("CerrarCanvas");
    r.message<&CanvasManager::MostrarNivel2>("MostrarNivel2");
    r.operation<&CanvasManager::MostrarNivel1>("MostrarNivel1");
    r.operation<&CanvasManager::EnviarSeñalYIrASeleccion>("EnviarSeñalYIrASeleccion");
  }

  // The zone chosen in the menu for the hero selection of this run: 0 for
  // none, 1 to 6 for a zone. The selection resets it once it has read it.
  static int& indiceZonaPulsada(World& world);
  // The one live menu of this run, or null.
  static CanvasManager* Instance(World& world);

  // Shows the menu on its first page, stops time and frees the cursor.
  void AbrirDesdeBoton();
  // Hides the menu, resumes time, captures the cursor and clears the UI
  // selection.
  void CerrarCanvas();
  // Opens a closed menu, closes an open one. Nothing without a canvas.
  void ToggleCanvas();
  // Shows the first page (the flag is accepted for the level and unused).
  void MostrarNivel1(bool setFocus = false);
  // Shows the second page.
  void MostrarNivel2();
  // Stores the zone, closes the menu and loads the selection scene; a
  // refused load changes nothing, so the menu stays as it was.
  void EnviarSeñalYIrASeleccion(int indexEnviado);
  // Input action callback: toggles the menu when the action is performed.
  void OnToggle(const InputActionContext& context);

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void conectar(const Handle<UiButton>& boton, std::function<void()> accion);
  void alCargarEscena(const std::string& nombre);
  Routine DestruirTrasUnFrame();

  bool esDuplicado_ = false;
  ListenerId escenaCargada_{};
};

}  // namespace savia
