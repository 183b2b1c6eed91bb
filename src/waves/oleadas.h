#pragma once
#include <glm/glm.hpp>

#include <limits>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "waves/grupo_oleada.h"

namespace savia {

// The level's wave director. At start it draws one variant per wave, finds
// spawn points on every surface of the drawn variants and starts wave 0.
// While a wave runs it releases zombies from the active surface (a new one
// every 10 s) under per-template quotas, limits and intervals; the wave is
// over once every quota is out and no active object on the zombie layers is
// left anywhere in the scene. Then it shows the end-of-wave banners and,
// after a pause, starts the next wave, or declares the game complete; the E
// key then leaves for the closing scene.
class Oleadas : public Component {
  SAVIA_COMPONENT(Oleadas)
 public:
  static constexpr float DURACION_SUPERFICIE = 10;
  static constexpr float kDuracionFade = 0.5f;
  static constexpr float kEsperaFelicidades = 2.5f;
  static constexpr float kRetrasoPrimerSpawn = 1;
  static constexpr int kMaxPuntosPorSuperficie = 9;
  static constexpr int kIntentosPorSuperficie = 200;
  static constexpr float kNunca = std::numeric_limits<float>::max();

  // Waves ---------------------------------------------------------------------
  SAVIA_FIELD(std::vector<GrupoOleada>, gruposOleadas);
  SAVIA_FIELD_IN(atLeast(0), int, cantidadOleadas) = 3;
  SAVIA_FIELD(float, esperaEntre) = 4;
  SAVIA_FIELD(LayerMask, layerObstaculos);
  SAVIA_FIELD(LayerMask, layerZombies);
  SAVIA_FIELD(Handle<AudioSource>, audioInicioOleada);
  // Presentation ----------------------------------------------------------------
  SAVIA_FIELD(std::vector<Handle<UiImage>>, imagenesPorOleada);
  SAVIA_FIELD(Handle<UiImage>, imgFelicidades);
  SAVIA_FIELD(Handle<UiImage>, imgProxima);
  SAVIA_FIELD(Handle<UiImage>, imgFinal);
  SAVIA_FIELD(Handle<AudioSource>, audioFelicidades);
  SAVIA_FIELD(Handle<AudioSource>, audioFinal);
  SAVIA_FIELD(std::string, nombreEscenaFinal);

  // State (written by the director only; the wave music reads `actual`) --------
  SAVIA_STATE(int, actual) = 0;
  SAVIA_STATE(bool, enCurso) = false;
  SAVIA_STATE(bool, esperandoFinal) = false;
  SAVIA_STATE(bool, esperandoReinicio) = false;
  SAVIA_STATE(int, indiceSuperficieActiva) = 0;
  SAVIA_STATE(float, tiempoProximoCambioSuperficie) = 0;
  glm::vec3 escalaFelicidades{1};
  glm::vec3 escalaProxima{1};
  glm::vec3 escalaFinal{1};
  std::vector<glm::vec3> escalasOleadas;

  // Starts wave `indice` (any group, also past cantidadOleadas) with its
  // banner and start sound. An index outside the groups does nothing.
  void LanzarOleadaExtra(int indice);
  // The same, quietly: every banner hidden, no banner, no start sound.
  void LanzarOleadaExtraSinMusica(int indice);

  // The enemies that keep the running wave open: active objects on the
  // zombie layers, anywhere in the scene.
  int ContarEnemigosPorLayer() const;

  void start() override;
  void update() override;

 private:
  float ahora() const { return static_cast<float>(world().time().time); }
  DatosOleada* varianteActual();

  // Waves (set-up, release, end test).
  void Preparar();
  void ElegirVariantes();
  void PrecalcularPuntosOptimos();
  void ComenzarOleada(bool conPresentacion);
  glm::vec3 ObtenerPos(DatosOleada& variante);
  void RotarSuperficieDeSpawn(const DatosOleada& variante);
  void LimpiarZombiesInactivos(DatosOleada& variante);
  static bool TodosGenerados(const DatosOleada& variante);
  void Soltar(DatosOleada& variante);
  void TerminarOleada(DatosOleada& variante);

  // Presentation and flow.
  void ComprobarTeclaFinal();
  void GuardarEscalasOriginales();
  void OcultarTodasLasImagenes();
  UiImage* imagenDeOleada(int indice) const;
  glm::vec3 escalaDeOleada(int indice) const;
  Routine MostrarImagenConFade(Handle<UiImage> imagen, glm::vec3 escala);
  Routine OcultarImagenConFade(Handle<UiImage> imagen, glm::vec3 escala);
  Routine FinOleada();

  // The variants drawn and the points found, once per director: a clone
  // draws and looks for its own.
  SAVIA_NAMED_TRANSIENT("preparado", bool, preparado_) = false;
};

}  // namespace savia
