/*
 * Runs the boss together with the wave director, as the extra object of the last wave that keeps
 * calling that very wave. One test follows a single boss through two calls and its death, checking
 * that it is neither duplicated nor replaced and that the game ends once. The other checks the
 * warning for a wave index the director does not have. The director must exist before the boss
 * template, which stores a handle to it, so the waves are filled in afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "combat/salud_entidad.h"
#include "combat/zombie_contador.h"
#include "platform/navigation/navigation.h"
#include "waves/oleadas_fixture.h"
#include "zombies/ironmaw_controlador.h"

namespace savia::test {
namespace {

// The boss as the levels use it: the last wave's extra object, calling that
// same wave again and again. Two waves: an empty first one, then the boss's.
class IronmawUltimaOleadaTest : public OleadasTest {
 public:
  void SetUp() override {
    OleadasTest::SetUp();
    casa = &world().createObject("Casa");
    casa->transform().setPosition({25, 0, 0});
    casa->addComponent<SaludEntidad>().destruirAlMorir = false;
    muerte = &plantilla("IronmawMuerto", 0);
  }

  // The boss template, kept inactive: its counter removes only its body.
  GameObject& plantillaJefe(Oleadas& director, int indice) {
    GameObject& o = plantilla("Ironmaw");
    o.transform().setPosition({0, 0, 0});
    GameObject& cuerpo = world().createObject("Cuerpo", &o.transform());
    o.addComponent<NavMeshAgent>();
    o.addComponent<ZombieContador>().zombiePadre = cuerpo.handle();
    auto& ia = o.addComponent<IronmawControlador>();
    ia.casasObjetivo = {h(casa->transform())};
    ia.scriptOleadas = handleOf(&director);
    // Counted from 0, so with two waves the boss's own wave is 1.
    ia.indiceOleadaIronmaw = indice;
    ia.ironmawConAnimacionDeMuerte = de(*muerte);
    return o;
  }

  int veces(std::string_view linea) {
    const auto& lineas = world().log().captured();
    // Compares whole lines and counts them, so a message logged twice is told apart from one
    // logged once.
    return static_cast<int>(std::count_if(lineas.begin(), lineas.end(), [&](const LogLine& l) { return l.text == linea; }));
  }
  // Null until the director has brought the boss's wave on.
  GameObject* jefeVivo() { return world().find("Ironmaw(Clone)"); }

  GameObject* casa = nullptr;
  GameObject* muerte = nullptr;
};

TEST_F(IronmawUltimaOleadaTest, RelaunchesKeepTheBossAndItsDeathEndsTheGameOnce) {
  Transform& s = superficie({10, 1, 0});
  Oleadas& d = director({}, [](Oleadas& o) { o.cantidadOleadas = 2; });
  DatosOleada conJefe = variante({&s}, {});
  conJefe.objetoExtra = de(plantillaJefe(d, 1));
  d.gruposOleadas = {grupo({variante({&s}, {})}), grupo({conJefe})};

  ASSERT_TRUE(hasta([&] { return jefeVivo() != nullptr; }, 20));
  EXPECT_EQ(d.actual, 1);
  const Handle<GameObject> jefe = jefeVivo()->handle();
  auto* vida = jefe->getComponent<ZombieContador>();
  // Marks this particular boss: a fresh copy would have 100 health, not 90.
  vida->RecibirImpacto(10);
  durante(45);  // two calls: at once and 41.5 s later
  // Also guards the use of vida further down, a raw pointer that is valid only while the boss
  // lives.
  ASSERT_TRUE(jefe) << "a relaunch keeps the live copy";
  EXPECT_EQ(world().findAll("Ironmaw(Clone)", true).size(), 1u);
  EXPECT_EQ(vida->salud, 90) << "never replaced by a fresh one";
  EXPECT_TRUE(d.enCurso);
  EXPECT_EQ(d.actual, 1);
  EXPECT_FALSE(world().log().hasCaptured("no es menor que cantidadOleadas"));

  vida->RecibirImpacto(1000);
  // Leaves time for the corpse to appear and for the director to close the wave and the game.
  durante(15);
  EXPECT_FALSE(jefe);
  EXPECT_EQ(world().findAll("IronmawMuerto(Clone)", true).size(), 1u);
  EXPECT_FALSE(d.enCurso);
  EXPECT_EQ(veces("¡Juego completado!"), 1);
}

TEST_F(IronmawUltimaOleadaTest, AnIndexAtOrPastTheDirectorsWavesIsReportedAtStart) {
  struct Caso {
    int indice;
    bool aviso;
  } casos[] = {{1, false}, {2, true}, {5, true}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << "index " << caso.indice);
    // Drops the warnings of the previous round, which would otherwise satisfy the check for this
    // one.
    world().log().clearCapture();
    Oleadas& d = director({}, [](Oleadas& o) { o.cantidadOleadas = 2; });
    GameObject& jefe = world().instantiate(plantillaJefe(d, caso.indice), nullptr);
    // The copy comes from an inactive template, so it is switched on by hand; the check of its
    // index runs in the step that follows.
    jefe.setActive(true);
    world().step(0.1f);
    EXPECT_EQ(world().log().hasCaptured("no es menor que cantidadOleadas"), caso.aviso);
    world().destroy(jefe);
    world().destroy(d.gameObject());
    world().step(0.1f);
  }
}

}  // namespace
}  // namespace savia::test
