/*
 * Takes a kamikaze through contact, blast and removal in a world stepped frame by frame, then
 * checks its choice of target and how it switches off without a required component. The animator
 * controller is assembled from JSON, so the length of the "Explota" clip can differ from case to
 * case. preparar() places the kamikaze and keeps a handle to it, tocar() brings a visitor into its
 * trigger, and the fixture's clock helpers run on to the moment under test. Once the kamikaze may
 * be gone, only the handle can be asked about it.
 */
#include "zombies/zombie_kamikaze.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

#include "zombies/zombie_fixture.h"

namespace savia::test {
namespace {

// The parameters the kamikaze drives and, when asked, an "Explota" clip.
Asset<AnimatorController> controladorKamikaze(std::optional<float> largoExplota) {
  std::string clips = R"("Idle": {"length": 1.0, "loop": true})";
  std::string estados = R"({"name": "Idle", "clip": "Idle"})";
  // Both additions open with a comma because they follow the Idle entries. Without a length the
  // "Explota" trigger is still declared, but no clip or state has that name.
  if (largoExplota) {
    clips += R"(, "Explota": {"length": )" + std::to_string(*largoExplota) + "}";
    estados += R"(, {"name": "Explota", "clip": "Explota"})";
  }
  const std::string json = R"({"parameters": [{"name": "isWalking", "type": "bool"}, {"name": "Explota", "type": "trigger"}],
    "clips": {)" + clips + R"(}, "layers": [{"name": "Base", "defaultState": "Idle", "states": [)" + estados + "]}]}";
  std::string error;
  auto c = AnimatorController::parse(json, "kamikaze.json", error);
  // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
  // returns a value.
  EXPECT_TRUE(c) << error;
  return Asset<AnimatorController>{c, "kamikaze.json"};
}

class KamikazeTest : public ZombieTest {
 public:
  // A kamikaze at the origin set off by the player layer, with no clip
  // named "Explota" unless asked.
  ZombieKamikaze& preparar(const std::function<void(ZombieKamikaze&)>& ajustar = {},
                           std::optional<float> largoExplota = std::nullopt) {
    // The fixture runs this before the kamikaze enters the world and after adding the Animator, so
    // the controller can be set here. The test's own adjustment comes last and can override the
    // activation layer.
    ZombieKamikaze& k = kamikaze({0, 0, 0}, [&](ZombieKamikaze& m) {
      m.layerDeActivacion = LayerMask::of(kCapaJugadorZ);
      m.gameObject().getComponent<Animator>()->setController(controladorKamikaze(largoExplota));
      if (ajustar) ajustar(m);
    });
    kamikazeVivo = k.gameObject().handle();
    return k;
  }
  // Brings `o` from afar into the kamikaze's trigger volume and steps one
  // frame; returns the time of contact.
  double tocar(GameObject& o, const glm::vec3& donde = {0.5f, 0, 0}) {
    // The trigger has radius 0.6 and a target's sphere 0.3, so centres 0.5 apart overlap. Visitors
    // wait 20 away so that the contact begins in this step.
    o.transform().setPosition(donde);
    world().step(0.02f);
    return ahora();
  }
  Handle<GameObject> kamikazeVivo;
};

TEST_F(KamikazeTest, AContactBlastsEveryHealthInRangeOnceHalfASecondLater) {
  ZombieKamikaze& k = preparar([](ZombieKamikaze& m) { m.sonidoExplosion = clip("boom", 1); });
  // A hero with three colliders: its own and two children's.
  GameObject& heroe = objetivo("Heroe", {20, 0, 0}, kCapaJugadorZ);
  // These spheres hang under the hero's single SaludEntidad. A blast that counted colliders would
  // take 50 more than once, and the final 50 rules that out.
  for (const char* parte : {"Brazo", "Pierna"}) {
    GameObject& hijo = world().createObject(parte, &heroe.transform());
    hijo.transform().setLocalPosition({0, 0.3f, 0});
    hijo.addComponent<SphereCollider>().radius = 0.2f;
  }
  // Plants are not on the activation layer, so the damage to this one shows that the layer which
  // sets the kamikaze off does not limit whom the blast reaches. The next one stands 6 away, out
  // of range.
  GameObject& planta = objetivo("Planta", {0, 0, 3}, kCapaPlantasZ);
  GameObject& lejana = objetivo("Lejana", {0, 0, -6}, kCapaPlantasZ);
  GameObject& vecino = objetivo("Vecino", {-2, 0, 0}, kCapaZombiesZ, false);
  vecino.addComponent<ZombieContador>();
  world().step(0.02f);
  EXPECT_FALSE(k.explotando);

  const double contacto = tocar(heroe);
  EXPECT_TRUE(k.explotando);
  EXPECT_TRUE(k.gameObject().getComponent<Animator>()->getTrigger("Explota"));
  EXPECT_FALSE(k.gameObject().getComponent<Animator>()->getBool("isWalking"));
  ASSERT_TRUE(hasta([&] { return vida(heroe) < 100; }, 1, 0.02f));
  EXPECT_NEAR(ahora(), contacto + 0.5, 0.02 + 1e-4);
  EXPECT_TRUE(k.dañoAplicado);
  EXPECT_NE(world().find("SonidoExplosion"), nullptr);
  durante(0.5, 0.02f);
  EXPECT_FLOAT_EQ(vida(heroe), 50) << "three colliders, one hit";
  EXPECT_FLOAT_EQ(vida(planta), 50) << "every layer is blasted";
  EXPECT_FLOAT_EQ(vida(lejana), 100) << "outside radioDaño";
  EXPECT_EQ(vecino.getComponent<ZombieContador>()->salud, 100) << "zombie health is not the blast's business";
  // About 1.1 s have now passed since the blast, just more than the 1 s clip.
  durante(0.6, 0.02f);
  EXPECT_EQ(world().find("SonidoExplosion"), nullptr) << "the sound object lives for its clip";
}

TEST_F(KamikazeTest, AChildColliderOfAListedObjectSetsItOffButUnlistedOnesDoNot) {
  ZombieKamikaze& k = preparar();
  GameObject& aliado = objetivo("Aliado", {20, 0, 0}, kCapaAliadosZ);
  tocar(aliado);
  EXPECT_FALSE(k.explotando) << "no ancestor on a listed layer";

  // The hero has no collider of its own and its weapon sits on an unlisted layer, so only the
  // layer of the weapon's ancestor can set the kamikaze off.
  GameObject& heroe = world().createObject("Heroe");
  heroe.setLayer(kCapaJugadorZ);
  heroe.transform().setPosition({-20, 0, 0});
  GameObject& arma = world().createObject("Arma", &heroe.transform());
  arma.setLayer(kCapaAliadosZ);
  arma.addComponent<SphereCollider>().radius = 0.2f;
  world().step(0.02f);
  EXPECT_FALSE(k.explotando);
  tocar(heroe, {-0.5f, 0, 0});
  EXPECT_TRUE(k.explotando);
}

// Removal follows the "Explota" clip (2 s without one); a second contact does
// not restart it, and a clip shorter than the delay removes it before its blast.
struct CasoRetirada {
  std::string nombre;
  std::optional<float> largoExplota;
  // When true, a second target enters 0.3 s after the first, while the 0.5 s delay is still
  // running.
  bool segundoContacto;
  double retirado;  // seconds after the first contact
  float vidaHeroe;  // after removal
};
// Readable in test names and failure messages (not a byte dump).
void PrintTo(const CasoRetirada& c, std::ostream* os) { *os << c.nombre; }

class KamikazeRetiradaTest : public KamikazeTest, public ::testing::WithParamInterface<CasoRetirada> {};

TEST_P(KamikazeRetiradaTest, IsRemovedWhenTheExplosionClipIsOver) {
  const CasoRetirada& c = GetParam();
  ZombieKamikaze& k = preparar({}, c.largoExplota);
  GameObject& heroe = objetivo("Heroe", {20, 0, 0}, kCapaJugadorZ);
  GameObject& otro = objetivo("Otro", {-20, 0, 0}, kCapaJugadorZ);
  const double contacto = tocar(heroe);
  ASSERT_TRUE(k.explotando);
  if (c.segundoContacto) {
    // If the second contact restarted the count, removal would come near 2.3 s and miss the 0.05
    // tolerance around 2 s.
    durante(0.3, 0.02f);
    tocar(otro, {-0.5f, 0, 0});
  }
  ASSERT_TRUE(hasta([&] { return !kamikazeVivo; }, 4, 0.02f));
  EXPECT_NEAR(ahora() - contacto, c.retirado, 0.05);
  // Runs well past the 0.5 s delay even when the removal came at 0.3 s, so a blast that outlived
  // its kamikaze would show in the health below.
  durante(1, 0.02f);
  EXPECT_FLOAT_EQ(vida(heroe), c.vidaHeroe);
  // The second visitor still stands in the blast when it comes: hit once too.
  EXPECT_FLOAT_EQ(vida(otro), c.segundoContacto ? c.vidaHeroe : 100);
}

// With a 1.2 s clip the blast at 0.5 s comes first and leaves 100 - 50 = 50. With a 0.3 s clip the
// kamikaze is gone before 0.5 s and the hero keeps 100.
INSTANTIATE_TEST_SUITE_P(
    Clips, KamikazeRetiradaTest,
    ::testing::Values(CasoRetirada{"SinClipDosSegundos", std::nullopt, false, 2, 50},
                      CasoRetirada{"ConClipSuLargo", 1.2f, false, 1.2, 50},
                      CasoRetirada{"SegundoContactoIgnorado", std::nullopt, true, 2, 50},
                      CasoRetirada{"ClipMasCortoQueElRetrasoSinExplosion", 0.3f, false, 0.3, 100}),
    [](const ::testing::TestParamInfo<CasoRetirada>& i) { return i.param.nombre; });

TEST_F(KamikazeTest, KilledBeforeItsBlastItDealsNoDamage) {
  preparar();
  GameObject& heroe = objetivo("Heroe", {20, 0, 0}, kCapaJugadorZ);
  tocar(heroe);
  durante(0.3, 0.02f);
  world().destroy(*kamikazeVivo);
  durante(1, 0.02f);
  EXPECT_FALSE(kamikazeVivo);
  EXPECT_FLOAT_EQ(vida(heroe), 100);
}

TEST_F(KamikazeTest, RemovesTheObjectToDestroyAndThenItself) {
  GameObject& resto = world().createObject("Resto");
  ZombieKamikaze& k = preparar([&](ZombieKamikaze& m) { m.objetoADestruir = resto.handle(); });
  // Taken while the object exists, because the reference cannot be used after its removal.
  const Handle<GameObject> hResto = resto.handle();
  GameObject& heroe = objetivo("Heroe", {20, 0, 0}, kCapaJugadorZ);
  const double contacto = tocar(heroe);
  ASSERT_TRUE(hasta([&] { return !hResto; }, 3, 0.02f));
  EXPECT_NEAR(ahora() - contacto, 2, 0.05);
  EXPECT_TRUE(kamikazeVivo) << "the object to destroy did not contain it";
  world().step(0.02f);
  world().step(0.02f);
  EXPECT_FALSE(kamikazeVivo);
  (void)k;
}

TEST_F(KamikazeTest, ChasesTheNearestActiveTargetOfItsLayersEveryFrame) {
  suelo();
  GameObject& cerca = objetivo("Cerca", {0, 0, 10}, kCapaJugadorZ);
  GameObject& lejos = objetivo("Lejos", {0, 0, -20}, kCapaJugadorZ);
  GameObject& apagado = objetivo("Apagado", {4, 0, 0}, kCapaJugadorZ);
  // The inactive target at 4 and the unlisted one at 3 are both nearer than "Cerca" at 10, so
  // either would be chosen if its filter failed.
  apagado.setActive(false);
  objetivo("NoListado", {3, 0, 0}, kCapaAliadosZ);
  objetivo("FueraDeRango", {0, 0, 31}, kCapaJugadorZ);
  ZombieKamikaze& k = preparar([](ZombieKamikaze& m) { m.layerDeActivacion = LayerMask::of(kCapaJugadorZ); });
  NavMeshAgent& agente = *k.gameObject().getComponent<NavMeshAgent>();
  Animator& anim = *k.gameObject().getComponent<Animator>();
  world().step(0.02f);
  ASSERT_EQ(k.objetivoActual.get(), &cerca.transform());
  EXPECT_LT(glm::distance(agente.destination(), cerca.transform().position()), 0.2f);
  EXPECT_TRUE(anim.getBool("isWalking"));

  // Each frame a new search and a new destination.
  lejos.transform().setPosition({0, 0, -3});
  world().step(0.02f);
  EXPECT_EQ(k.objetivoActual.get(), &lejos.transform());
  EXPECT_LT(glm::distance(agente.destination(), glm::vec3(0, 0, -3)), 0.2f);

  // With both valid targets gone, the inactive, unlisted and 31-away objects remain. An empty
  // target shows that none of them counts even without competition.
  world().destroy(cerca);
  world().destroy(lejos);
  world().step(0.02f);
  EXPECT_EQ(k.objetivoActual.get(), nullptr);
  EXPECT_FALSE(anim.getBool("isWalking"));
  EXPECT_FALSE(agente.hasPath());
}

TEST_F(KamikazeTest, EqualDistancesKeepTheFirstFound) {
  // Both stand 5 away, which leaves creation order as the difference between them.
  GameObject& primero = objetivo("Primero", {5, 0, 0}, kCapaJugadorZ);
  objetivo("Segundo", {-5, 0, 0}, kCapaJugadorZ);
  ZombieKamikaze& k = preparar();
  world().step(0.02f);
  EXPECT_EQ(k.objetivoActual.get(), &primero.transform());
}

TEST_F(KamikazeTest, WithoutItsAgentOrAnimatorItSaysSoAndSwitchesItselfOff) {
  struct Caso {
    const char* nombre;
    bool conAgente;
    bool conAnimator;
    const char* falta;
  };
  // Each case lacks exactly one component, so the logged name must match the one left out.
  for (const Caso& c : {Caso{"SinAgente", false, true, "NavMeshAgent"}, Caso{"SinAnimator", true, false, "Animator"}}) {
    SCOPED_TRACE(c.nombre);
    GameObject& z = world().createDetached(c.nombre);
    if (c.conAgente) z.addComponent<NavMeshAgent>();
    if (c.conAnimator) z.addComponent<Animator>();
    auto& volumen = z.addComponent<SphereCollider>();
    volumen.isTrigger = true;
    auto& k = z.addComponent<ZombieKamikaze>();
    k.layerDeActivacion = LayerMask::of(kCapaJugadorZ);
    z.transform().setPosition({0, 0, 50});
    world().enter(z);
    world().step(0.02f);
    EXPECT_FALSE(k.enabled());
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, std::string("ZombieKamikaze en '") + c.nombre +
                                                               "': no se encontró el " + c.falta + " requerido"),
              1);
    GameObject& heroe = objetivo("Heroe", {0, 0, 50.5f}, kCapaJugadorZ);
    world().step(0.02f);
    EXPECT_FALSE(k.explotando) << "a disabled kamikaze does not go off";
    world().destroy(heroe);
    // The next case uses the same spot, so this pair is removed and a frame stepped first.
    world().destroy(z);
    world().step(0.02f);
  }
}

}  // namespace
}  // namespace savia::test
