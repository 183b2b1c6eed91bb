/*
 * Steers a hero that both shoots and heals, one decision pass per frame. A reload comes first and
 * ends the pass; otherwise healing is handled, then the enemy search, aiming, walking, the burst
 * and the animation flags, in that order. The enemy and the ally are held as separate targets, and
 * an ally being tended takes the walking away from the chase but not from an escape. The burst
 * counter links firing with animation: zero means no shot is due and the firing flags drop.
 */
#include "bots/vornak_input_controller_ia.h"

#include <glm/gtc/quaternion.hpp>

#include <limits>

#include "combat/salud_entidad.h"

namespace savia {

SAVIA_REGISTER(VornakInputControllerIA)

namespace {
// An object without SaludEntidad counts as unhurt, so it is neither picked nor kept as an ally to
// heal.
bool estaHerido(const GameObject& o) {
  const SaludEntidad* s = o.getComponent<SaludEntidad>();
  return s && s->saludActual < s->saludMaxima;
}
}  // namespace

float VornakInputControllerIA::rangoCuracionIA() const {
  const LumelleHealer* h = lumelleHealerScript.get();
  return h ? h->rangoCuracion : kRangoCuracionSinCurador;
}

// Infinity for a missing target makes every "within range" test fail without a separate null
// check.
float VornakInputControllerIA::distanciaA(const Transform* t) const {
  return t ? glm::distance(transform().position(), t->position()) : std::numeric_limits<float>::infinity();
}

void VornakInputControllerIA::start() {
  GameObject& o = gameObject();
  vornakBaseController = handleOf(o.getComponent<VornakInputController>());
  lumelleHealerScript = handleOf(o.getComponent<LumelleHealer>());
  if (!TomarAgente() || !vornakBaseController || !lumelleHealerScript) {
    world().log().error("Falta un componente requerido ({}, VornakInputController o LumelleHealer). ¡IA desactivada!",
                        NavMeshAgent::staticType().name);
    setEnabled(false);
    return;
  }
  PrepararAgente(kParadaAgente);
  vornakBaseController->SetControlJugador(false);
  // This first burst needs no pause, but a frame without an enemy in attack range empties it, and
  // the next one then waits for tiempoSiguienteRafaga.
  InicializarNuevaRafaga();
}

void VornakInputControllerIA::update() {
  VornakInputController* shooter = vornakBaseController.get();
  if (!estaActivo || !shooter || !agent) return;

  // Healing is not handled during a reload, so a running beam is cut here. The ally itself is kept
  // and can be healed again once the weapon is loaded.
  if (shooter->municionActual <= 0 && !shooter->EstaRecargando()) {
    shooter->IniciarRecarga();
    DetenerMovimiento(true);
    briselsRestantesEnRafaga = 0;
    if (LumelleHealer* h = lumelleHealerScript.get()) h->DetenerCuracionIA();
    return;
  }
  if (shooter->EstaRecargando()) {
    if (Transform* t = objetivoActual.get()) ApuntarAObjetivo(t->position());
    return;  // the agent keeps its course
  }

  GestionarCuracion();  // it sees the enemy target of the previous frame
  BuscarObjetivo();

  Transform* enemigo = objetivoActual.get();
  Transform* cura = objetivoCuracion.get();
  if (Transform* mirar = enemigo ? enemigo : cura) ApuntarAObjetivo(mirar->position());

  if (enemigo) {
    const glm::vec3 pos = enemigo->position();
    const float d = distanciaA(enemigo);
    // Escape wins even over an ally. Chasing and halting are skipped when there is one, because
    // GestionarCuracion has already given the agent its orders this frame.
    if (d <= distanciaCriticaDeEscape) {
      IntentarEscape(pos);
    } else if (d > distanciaAtaque) {
      agent->speed = velocidadMovimiento;
      if (!cura) MoverHaciaObjetivo(pos);
    } else if (!cura) {
      DetenerMovimiento(false);
    }
    // Firing depends on distance alone, so the bot also shoots while it backs away. Leaving attack
    // range throws away the rest of the burst.
    if (d <= distanciaAtaque) {
      IntentarDispararEnRafaga();
    } else {
      briselsRestantesEnRafaga = 0;
    }
  } else if (!cura) {
    agent->speed = velocidadMovimiento;
    MoverEnPatrulla();
    briselsRestantesEnRafaga = 0;
  }
  ActualizarAnimacionCaminar();
}

void VornakInputControllerIA::GestionarCuracion() {
  LumelleHealer* healer = lumelleHealerScript.get();
  if (!healer) return;
  Transform* cura = objetivoCuracion.get();
  const bool soloEnemigo = objetivoActual && !cura;
  float a = distanciaA(cura);
  const float rango = rangoCuracionIA();

  // While the beam runs, the ally's health is not asked here; only losing the ally or its leaving
  // the range ends the beam.
  if (healer->EstaCurandoIA()) {
    if (!cura || a > rango) {
      healer->DetenerCuracionIA();
      objetivoCuracion = {};
      return;
    }
    // The margin keeps the bot off the very edge of the beam. With a range of 10 and a margin of
    // 0.5 it halts at 9.5 or nearer, walks closer between 9.5 and 10, and drops the ally beyond
    // 10.
    if (a <= rango - margenDetencionCuracion) {
      DetenerMovimiento(true);
      return;
    }
  } else {
    if (cura) {
      // An ally healed to full (or with no health of its own) is dropped first.
      if (!estaHerido(cura->gameObject())) {
        objetivoCuracion = {};
        return;
      }
    } else {
      // Scaling by the frame time keeps the odds independent of the frame rate: 0.1 per second
      // with a frame of 0.02 s gives 0.002 per frame.
      if (world().random().value() >= probabilidadBuscarCuracionPorSegundo * world().time().deltaTime) return;
      objetivoCuracion = BuscarObjetivoCurable();
      cura = objetivoCuracion.get();
      if (!cura) return;
      a = distanciaA(cura);
    }
    if (a <= rango) {
      healer->IniciarCuracionIA(cura);
      return;
    }
    // An ally found this frame while an enemy is about is only remembered. Next frame it is
    // already set on entry, soloEnemigo is false, and the walk begins.
    if (soloEnemigo) return;
  }
  // Walk to the ally.
  agent->speed = velocidadMovimiento;
  MoverHaciaObjetivo(cura->position());
}

Handle<Transform> VornakInputControllerIA::BuscarObjetivoCurable() {
  const Transform* yo = &transform();
  return bot::buscarMasCercanoQue(world(), yo->position(), rangoDeteccion, layerObjetivosCurables,
                                  [yo](const Collider& c) { return &c.transform() != yo && estaHerido(c.gameObject()); });
}

void VornakInputControllerIA::InicializarNuevaRafaga() {
  // Both ends included.
  briselsRestantesEnRafaga = world().random().range(minBriselsPorRafaga, maxBriselsPorRafaga + 1);
  // Counting from the start of the burst covers one that is dropped halfway; a burst fired to its
  // end moves this time on again. With a pause of 2 s, a burst begun at 10 s and dropped may be
  // followed at 12 s, but one whose last shot falls at 11.5 s only at 13.5 s.
  tiempoSiguienteRafaga = ahora() + tiempoPausaEntreRafagas;
}

void VornakInputControllerIA::IntentarDispararEnRafaga() {
  VornakInputController* s = vornakBaseController.get();
  Transform* objetivo = objetivoActual.get();
  if (!objetivo || !s || s->EstaRecargando()) return;
  if (briselsRestantesEnRafaga <= 0) {
    // The first shot of a new burst comes in a later frame.
    if (alcanzado(tiempoSiguienteRafaga)) InicializarNuevaRafaga();
    return;
  }
  if (!alcanzado(tiempoUltimoDisparoRafaga + s->tiempoEntreDisparos)) return;
  bot::dispararGastando(*s, CalcularDireccionDisparo(objetivo->position()), false);
  tiempoUltimoDisparoRafaga = ahora();
  if (--briselsRestantesEnRafaga == 0) tiempoSiguienteRafaga = ahora() + tiempoPausaEntreRafagas;
}

// The shooter must be alive, since it is used unchecked; IntentarDispararEnRafaga makes sure of
// that before calling.
glm::vec3 VornakInputControllerIA::CalcularDireccionDisparo(const glm::vec3& posicionObjetivo) {
  VornakInputController& s = *vornakBaseController;
  const glm::vec3 direccion = bot::direccionDeDisparo(s.puntoDisparo, transform(), posicionObjetivo);
  Random& azar = world().random();
  // With the default 0.6, a draw of 0.7 goes straight and one of 0.3 is scattered.
  if (azar.value() >= probabilidadFalloDisparo) return direccion;
  // A scattered shot: turned by a pitch, then a yaw (the pitch drawn first).
  const float cabeceo = glm::radians(azar.range(-kDesvioMaximoGrados, kDesvioMaximoGrados));
  const float guinada = glm::radians(azar.range(-kDesvioMaximoGrados, kDesvioMaximoGrados));
  // The right-hand factor acts first. Both turns are about the fixed X and Y axes, not about axes
  // of the shot itself.
  const glm::quat giro = glm::angleAxis(guinada, glm::vec3(0, 1, 0)) * glm::angleAxis(cabeceo, glm::vec3(1, 0, 0));
  return giro * direccion;
}

Animator* VornakInputControllerIA::animatorDelHeroe() const {
  VornakInputController* s = vornakBaseController.get();
  return s ? s->animator.get() : nullptr;
}

void VornakInputControllerIA::ActualizarAnimacionCaminar() {
  Animator* anim = animatorDelHeroe();
  if (!agent || !anim) return;
  const bool camina = Caminando();
  bot::marcarCaminar(anim, camina);
  const VornakInputController* s = vornakBaseController.get();
  const Transform* enemigo = objetivoActual.get();
  // The counter is read after this frame's shot, so the last shot of a burst already clears both
  // flags. At most one of the two is set, by whether the hero walks.
  const bool disparando = enemigo && distanciaA(enemigo) <= distanciaAtaque && briselsRestantesEnRafaga > 0 &&
                          s && !s->EstaRecargando();
  anim->setBool(Anim_DisparandoMovimiento, disparando && camina);
  anim->setBool(Anim_DisparandoQuieto, disparando && !camina);
  anim->setBool(VornakInputController::Anim_Jumping, false);
  anim->setBool(VornakInputController::Anim_Gliding, false);
}

void VornakInputControllerIA::DesactivarIA() {
  if (LumelleHealer* h = lumelleHealerScript.get()) h->DetenerCuracionIA();
  Animator* anim = animatorDelHeroe();
  Desactivar(anim);
  if (anim) {
    anim->setBool(Anim_DisparandoMovimiento, false);
    anim->setBool(Anim_DisparandoQuieto, false);
  }
}

}  // namespace savia
