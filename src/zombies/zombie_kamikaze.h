#pragma once
#include <array>

#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace savia {

class Collider;

// A zombie that runs at the nearest object of its trigger layers and blows
// itself up on contact: it stops, plays "Explota", blasts every health within
// radioDaño half a second later (each once) and is removed when the clip is
// over. The trigger volume must sit on the kamikaze's own object: contacts
// reach only the collider's object and its body's.
class ZombieKamikaze : public Component {
  SAVIA_COMPONENT(ZombieKamikaze)
 public:
  static constexpr int kTamanoBuffer = 50;
  static constexpr float kDuracionSinClip = 2;

  SAVIA_FIELD(Handle<NavMeshAgent>, agente);       // empty: the agent of the same object
  SAVIA_FIELD(Handle<Animator>, zombieAnimator);   // empty: the animator of the same object
  SAVIA_FIELD(float, rangoBusquedaObjetivo) = 30;
  SAVIA_FIELD(LayerMask, layerDeActivacion);
  SAVIA_FIELD(float, radioDaño) = 5;
  SAVIA_FIELD(float, cantidadDaño) = 50;
  SAVIA_FIELD(Template, efectoExplosion);
  SAVIA_FIELD(float, tiempoParaHacerDaño) = 0.5f;
  SAVIA_FIELD(Handle<GameObject>, objetoADestruir);  // empty: the kamikaze's own object
  SAVIA_FIELD(Asset<AudioClip>, sonidoExplosion);
  SAVIA_STATE(bool, explotando) = false;
  SAVIA_STATE(bool, dañoAplicado) = false;
  SAVIA_STATE(Handle<Transform>, objetivoActual);
  SAVIA_STATE(bool, esperandoDestruccion) = false;
  SAVIA_STATE(float, temporizadorAnimacion) = 0;
  SAVIA_STATE(float, duracionAnimacion) = 0;

  static void reflect(Reflect<ZombieKamikaze>& r) {
    r.message<&ZombieKamikaze::HacerDañoEnArea>("HacerDañoEnArea");
  }

  // The blast, called by name tiempoParaHacerDaño after contact; once only.
  void HacerDañoEnArea();

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& otro) override;

 private:
  void BuscarObjetivoMasCercano();
  void IniciarExplosion();

  std::array<Collider*, kTamanoBuffer> bufferColliders_{};
};

}  // namespace savia
