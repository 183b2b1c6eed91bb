// The kill announcement: a zombie that runs out of health raises the run's
// kill count, and the hero option's HUD answers each kill with its level
// calls (the kill image).
#include <gtest/gtest.h>

#include "combat/bajas_de_zombies.h"
#include "combat/combat_fixture.h"
#include "combat/kill_pop_ui.h"
#include "level/llamadas_al_matar.h"
#include "platform/ui/ui.h"

namespace savia::test {
namespace {

// A stand-alone listener that counts how often it is called. The method has to be registered in
// reflect because a level call finds its operation by name.
class ContadorDeAvisos : public Component {
  SAVIA_COMPONENT(ContadorDeAvisos)
 public:
  static void reflect(Reflect<ContadorDeAvisos>& r) { r.message<&ContadorDeAvisos::Avisar>("Avisar"); }
  void Avisar() { ++avisos; }
  int avisos = 0;
};
SAVIA_REGISTER(ContadorDeAvisos)

class LlamadasAlMatarTest : public CombatTest {
 public:
  void SetUp() override {
    CombatTest::SetUp();
    GameObject& hud = world().createObject("HUD_Comun");
    avisos = &hud.addComponent<ContadorDeAvisos>();
    llamadas = &hud.addComponent<LlamadasAlMatar>();
    // The same bound call stays in place for all the tests, so the counter covers every kill
    // announced since SetUp.
    llamadas->alMatar.push_back(*LevelCall::bind(*avisos, "Avisar"));
    frames(1);
  }
  // The zombie must carry a ZombieContador, since the result is dereferenced unchecked.
  ZombieContador& contador(GameObject& z) { return *z.getComponent<ZombieContador>(); }
  ContadorDeAvisos* avisos = nullptr;
  LlamadasAlMatar* llamadas = nullptr;
};

// Health is 20, so the first blow of 10 merely wounds and the second kills. The third lands before
// the next frame, while the dead zombie still exists, and must add neither a kill nor an
// announcement. The last two zombies then die in the same frame, which takes the total from 1 to
// 3, so kills are not merged per frame.
TEST_F(LlamadasAlMatarTest, EachZombieKilledIsAnnouncedOnceHoweverManyBlowsFinishIt) {
  GameObject& a = zombie("A", {0, 0, 0}, 20);
  GameObject& b = zombie("B", {4, 0, 0}, 20);
  GameObject& c = zombie("C", {8, 0, 0}, 20);
  frames(1);
  // The kill count is compared with its value before the blows, so the test does not depend on
  // where it starts.
  const int antes = bajasDeZombies(world());
  contador(a).RecibirImpacto(10);
  frames(1);
  EXPECT_EQ(avisos->avisos, 0) << "a wound is no kill";
  contador(a).RecibirImpacto(10);
  contador(a).RecibirImpacto(10);  // a second blow on the way out, same frame
  frames(1);
  EXPECT_EQ(bajasDeZombies(world()), antes + 1);
  EXPECT_EQ(avisos->avisos, 1);
  contador(b).RecibirImpacto(50);
  contador(c).RecibirImpacto(50);
  frames(1);
  EXPECT_EQ(avisos->avisos, 3) << "two kills in one frame, two announcements";
}

TEST_F(LlamadasAlMatarTest, KillsWhileInactiveAreNotAnnouncedLater) {
  GameObject& a = zombie("A", {0, 0, 0}, 10);
  GameObject& b = zombie("B", {4, 0, 0}, 10);
  frames(1);
  // The kill count still rises while the listener is away. On its return the listener must take
  // the current count as its new baseline, or the missed kill would be announced late; the later
  // kill then gives exactly one call.
  llamadas->gameObject().setActive(false);
  contador(a).RecibirImpacto(10);
  frames(1);
  llamadas->gameObject().setActive(true);
  frames(1);
  EXPECT_EQ(avisos->avisos, 0);
  contador(b).RecibirImpacto(10);
  frames(1);
  EXPECT_EQ(avisos->avisos, 1);
}

// Follows a kill through to the screen: the level call invokes MostrarKillPop, which shows the
// image. The first frame has to pass before the blow, because the image starts out active and is
// hidden by then.
TEST_F(LlamadasAlMatarTest, AKillFlashesTheKillImageOfTheHud) {
  GameObject& imagenObjeto = world().createObject("Kill");
  auto& imagen = imagenObjeto.addComponent<UiImage>();
  GameObject& hud = world().createObject("HUD");
  auto& pop = hud.addComponent<KillPopUI>();
  pop.killPopImage = handleOf(&imagen);
  hud.addComponent<LlamadasAlMatar>().alMatar.push_back(*LevelCall::bind(pop, "MostrarKillPop"));
  GameObject& z = zombie("Z", {0, 0, 0}, 10);
  frames(1);
  ASSERT_FALSE(imagenObjeto.activeSelf());
  contador(z).RecibirImpacto(10);
  frames(1);
  EXPECT_TRUE(imagenObjeto.activeSelf());
  // One frame after the kill the image is still fully opaque.
  EXPECT_EQ(imagen.color.a, 1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "KillPopImage no asignado"), 0);
}

}  // namespace
}  // namespace savia::test
