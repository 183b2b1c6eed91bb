/*
 * Supplies the parts that the plant tests share: a small animator controller parsed from text, and
 * a bare plant template with health and a collider. Tests add the behaviour they need and clone
 * the result.
 */
#include "plants/plants_fixture.h"

#include "combat/salud_entidad.h"

namespace savia::test {

Asset<AnimatorController> controladorPlantas() {
  static const char* kTexto = R"({
    "parameters": [{"name": "isShooting", "type": "bool"}],
    "layers": [{"name": "Base", "states": [{"name": "Idle"}, {"name": "Aplastar"}, {"name": "Ataque"}]}]
  })";
  std::string error;
  Asset<AnimatorController> a;
  a.value = AnimatorController::parse(kTexto, "plantas_prueba.json", error);
  a.path = "plantas_prueba.json";
  // ASSERT cannot be used in a function that returns a value, so a parse error is recorded and the
  // empty asset is still returned.
  EXPECT_TRUE(a) << error;
  return a;
}

GameObject& PlantsTest::plantillaPlanta(const std::string& nombre) {
  GameObject& p = world().createDetached(nombre);
  // Switched off before it enters the world, so the template itself never acts. Its clones have to
  // be activated.
  p.setActive(false);
  p.setLayer(kCapaPlantas);
  auto& salud = p.addComponent<SaludEntidad>();
  salud.destruirAlMorir = true;
  p.addComponent<SphereCollider>().radius = 0.4f;
  world().enter(p);
  return p;
}

Animator& PlantsTest::animadorEn(GameObject& objeto) {
  Animator& a = objeto.addComponent<Animator>();
  a.setController(controladorPlantas());
  return a;
}

}  // namespace savia::test
