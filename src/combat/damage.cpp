/*
 * Carries damage, healing and hit reactions from a struck object to the component that handles
 * them, found on it or on a parent, so a limb's collider can stand for the whole body. The caller
 * gets that component back, or null when there was none and nothing happened. All healing goes
 * through raiseHealth; the variants differ in how they ask for a redraw.
 */
#include "combat/damage.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "combat/salud_entidad.h"
#include "combat/zombie_contador.h"
#include "platform/physics/collider.h"

namespace savia {

int truncateDamage(float amount) {
  if (std::isnan(amount)) return 0;
  // Converting a float outside the int range is undefined. INT_MAX rounds up to 2147483648 as a
  // float, so equality must be caught here too.
  if (amount >= static_cast<float>(INT_MAX)) return INT_MAX;
  if (amount <= static_cast<float>(INT_MIN)) return INT_MIN;
  return static_cast<int>(amount);  // toward zero
}

SaludEntidad* applyDamage(GameObject& struck, float amount) {
  SaludEntidad* salud = findOnSelfOrAncestors<SaludEntidad>(struck);
  if (salud) salud->RecibirDaño(amount);
  return salud;
}

SaludEntidad* applyDamage(const Collider& struck, float amount) { return applyDamage(struck.gameObject(), amount); }

ZombieContador* applyZombieDamage(GameObject& struck, int amount) {
  ZombieContador* contador = findOnSelfOrAncestors<ZombieContador>(struck);
  if (contador) contador->RecibirImpacto(amount);
  return contador;
}

ZombieContador* applyZombieDamage(const Collider& struck, int amount) {
  return applyZombieDamage(struck.gameObject(), amount);
}

ImpactReaction* triggerImpactReaction(GameObject& struck) {
  ImpactReaction* reaction = findOnSelfOrAncestors<ImpactReaction>(struck);
  if (reaction) reaction->ActivarImpacto();
  return reaction;
}

ImpactReaction* triggerImpactReaction(const Collider& struck) { return triggerImpactReaction(struck.gameObject()); }

void raiseHealth(SaludEntidad& target, float amount) {
  const float raised = target.saludActual + amount;
  // A NaN would otherwise be stored as health; this way the old value stays.
  if (std::isnan(raised)) return;
  // Only the top is capped: 90 plus 15 with a maximum of 100 gives 100, but a negative amount
  // lowers health without a floor.
  target.saludActual = std::min(raised, target.saludMaxima);
}

SaludEntidad* applyHeal(GameObject& struck, float amount) {
  SaludEntidad* salud = findOnSelfOrAncestors<SaludEntidad>(struck);
  if (!salud) return nullptr;
  raiseHealth(*salud, amount);
  struck.sendMessage(SaludEntidad::kMensajeRedibujar);
  return salud;
}

SaludEntidad* applyHeal(const Collider& struck, float amount) { return applyHeal(struck.gameObject(), amount); }

void healAndRedraw(SaludEntidad& target, float amount) {
  raiseHealth(target, amount);
  target.ActualizarBarraDeVida();
}

void healAndSendRedraw(SaludEntidad& target, float amount) {
  raiseHealth(target, amount);
  target.gameObject().sendMessage(SaludEntidad::kMensajeRedibujar);
}

}  // namespace savia
