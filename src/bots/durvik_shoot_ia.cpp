/*
 * Drives a hero's gun and mines from the frame loop, without player input. start() finds the
 * components on the same object and switches the gun away from player control. update() deals with
 * the magazine first and, only with rounds loaded and no reload running, gives the frame to the
 * base's DecidirContraObjetivo(), which calls back into Atacar() within attack range. Shots and
 * mines both read the target kept by the base.
 */
#include "bots/durvik_shoot_ia.h"

namespace savia {

SAVIA_REGISTER(DurvikShootIA)

Component* DurvikShootIA::disparadorConducido() const {
  if (VornakShoot* s = vornakScript.get()) return s;
  return const_cast<GameObject&>(gameObject()).getComponent<VornakShoot>();
}

void DurvikShootIA::start() {
  GameObject& o = gameObject();
  vornakScript = handleOf(o.getComponent<VornakShoot>());
  nodrinmineSpawnScript = handleOf(o.getComponent<NodrinmineSpawn>());
  if (!TomarAgente()) {
    world().log().error("{} no encontrado. ¡La IA no podrá moverse!", NavMeshAgent::staticType().name);
    setEnabled(false);
    return;
  }
  if (VornakShoot* s = vornakScript.get()) {
    s->SetControlJugador(false);
    s->tiempoUltimoDisparo = ahora();
  }
  PrepararAgente(0);
  tiempoSiguienteDisparo = ahora();
}

void DurvikShootIA::update() {
  VornakShoot* shooter = vornakScript.get();
  if (!estaActivo || !shooter) return;

  if (shooter->municionActual <= 0 && !shooter->EstaRecargando()) {
    shooter->IniciarRecarga();
    DetenerMovimiento(true);
    return;
  }
  if (shooter->EstaRecargando()) {
    // Reloading is a standing state: held every frame, whoever comes close.
    DetenerMovimiento(true);
    ActualizarAnimacionCaminar(true);
    return;
  }

  DecidirContraObjetivo();
  ActualizarAnimacionCaminar(false);
}

void DurvikShootIA::Atacar() {
  IntentarDisparar();
  IntentarUsarNodrinMine();
}

void DurvikShootIA::DesactivarIA() { Desactivar(animatorDelHeroe()); }

Animator* DurvikShootIA::animatorDelHeroe() const {
  VornakShoot* s = vornakScript.get();
  return s ? s->animator.get() : nullptr;
}

void DurvikShootIA::ActualizarAnimacionCaminar(bool forzarQuieto) {
  if (!agent) return;
  bot::marcarCaminar(animatorDelHeroe(), Caminando() && !forzarQuieto);
}

void DurvikShootIA::IntentarDisparar() {
  VornakShoot* s = vornakScript.get();
  Transform* objetivo = objetivoActual.get();
  if (!s || !objetivo || !alcanzado(tiempoSiguienteDisparo) || s->municionActual <= 0) return;
  // A skipped shot fires nothing and spends nothing, but uses its slot.
  if (world().random().value() >= probabilidadFalloDisparo)
    bot::dispararGastando(*s, bot::direccionDeDisparo(s->puntoDisparo, transform(), objetivo->position()), true);
  // Counted from now, not from the previous slot, so a late frame delays later shots and never
  // makes them catch up: at the default 0.5 s, an attempt at 10.02 puts the next at 10.52.
  tiempoSiguienteDisparo = ahora() + tiempoEntreDisparosIA;
}

void DurvikShootIA::IntentarUsarNodrinMine() {
  NodrinmineSpawn* minas = nodrinmineSpawnScript.get();
  if (!minas || !objetivoActual) return;
  // No once-only limit: the ability's own charges decide what is planted.
  if (world().random().value() < probabilidadInstanciarMina * world().time().deltaTime) minas->IntentarInstanciarMinaIA();
}

}  // namespace savia
