#include "heroes/nodrinmine_spawn.h"

#include <algorithm>

#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(NodrinmineSpawn)

void NodrinmineSpawn::start() {
  if (UiButton* boton = botonPlantarMina.get())
    boton->onClick.addListener(lifeToken(), [this] { IntentarInstanciarMina(); });
  if (!puntoInstanciacion) {
    puntoInstanciacion = Handle<Transform>(&transform(), gameObject().lifeToken());
    world().log().warning("PuntoInstanciacion no asignado, usando la posición del objeto actual.");
  }
  minasActuales = limiteMinasCargadas;
  tiemposDeRecargaIndividual.assign(static_cast<std::size_t>(std::max(0, limiteMinasCargadas)), 0.f);

  AudioSource* fuente = gameObject().getComponent<AudioSource>();
  if (!fuente) fuente = &gameObject().addComponent<AudioSource>();
  fuente->playOnAwake = false;
  fuenteAudio = handleOf(fuente);
  MostrarContador();
}

void NodrinmineSpawn::update() {
  // A charge whose timer reaches 0 this frame is still counted as
  // recharging: it is back from the next frame on.
  const float dt = world().time().deltaTime;
  int recargando = 0;
  for (float& t : tiemposDeRecargaIndividual) {
    if (t > 0) {
      t -= dt;
      ++recargando;
    }
    t = std::max(t, 0.f);
  }
  const int disponibles = limiteMinasCargadas - recargando;
  if (disponibles != minasActuales) {
    minasActuales = disponibles;
    MostrarContador();
  }
  if (UiButton* boton = botonPlantarMina.get()) boton->interactable = minasActuales > 0 && IntervaloCumplido();
}

bool NodrinmineSpawn::IntervaloCumplido() const {
  return world().time().time >= static_cast<double>(tiempoUltimaInstanciacion) + tiempoMinimoEntreUsos;
}

void NodrinmineSpawn::IntentarInstanciarMina() { Instanciar(true); }

bool NodrinmineSpawn::IntentarInstanciarMinaIA() { return Instanciar(false); }

bool NodrinmineSpawn::Instanciar(bool esPorJugador) {
  ensureStarted();  // a bot may plant before this component's first frame
  if (esPorJugador && !IntervaloCumplido()) return false;
  if (minasActuales <= 0) return false;
  Transform* punto = puntoInstanciacion.get();
  if (!nodrinminePrefab || !punto) {
    world().log().error("Error: nodrinminePrefab o puntoInstanciacion no están asignados.");
    return false;
  }

  RaycastHit golpe;
  if (!world().service<PhysicsService>().raycast(punto->position(), {0, -1, 0}, golpe, kDistanciaBusquedaSuelo,
                                                 capasDeInstanciacion)) {
    if (esPorJugador) world().log().warning("No se detectó superficie válida.");
    return false;
  }

  // minasActuales is counted once a frame, so two plantings in one frame
  // may both see a charge that only one of them can have: the second finds
  // every timer running and plants nothing.
  auto libre = std::find_if(tiemposDeRecargaIndividual.begin(), tiemposDeRecargaIndividual.end(),
                            [](float t) { return t <= 0; });
  if (libre == tiemposDeRecargaIndividual.end()) return false;

  // Turned like the planter about the vertical axis only.
  const glm::quat giro = quatFromEuler({0, transform().eulerAngles().y, 0});
  GameObject* mina = world().instantiate(nodrinminePrefab, golpe.point, giro);
  if (!mina) return false;
  mina->setActive(true);

  *libre = tiempoRecargaPorMina;
  tiempoUltimaInstanciacion = static_cast<float>(world().time().time);
  if (AudioSource* fuente = fuenteAudio.get(); fuente && sonidoInstanciacion)
    fuente->playOneShot(sonidoInstanciacion, volumenAudio);
  MostrarContador();
  return true;
}

void NodrinmineSpawn::MostrarContador() {
  if (UiText* texto = contadorMinasTexto.get()) texto->text = std::to_string(minasActuales);
}

}  // namespace savia
