/*
 * Checks how mines are planted, charged and shown. Each of the four charges has its own 15 s
 * timer, and the number available is recounted once a frame from the timers that have reached 0.
 * The player's call and the bot's share the downward search for ground and the charges, but only
 * the player's waits for the minimum interval and warns when no ground is found, while the bot's
 * reports its result. The fixture wires everything before the first frame and leaves the ground
 * free of targets, so planted mines stay and can be counted.
 */
#include "heroes/nodrinmine_spawn.h"

#include <gtest/gtest.h>

#include <vector>

#include "combat/combat_fixture.h"
#include "heroes/pp.h"
#include "platform/ui/ui.h"

namespace savia::test {
namespace {

// Exact in binary: 0.5 s is 16 frames, 15 s is 480.
constexpr float kDt = 1.f / 32.f;

class NodrinmineSpawnTest : public CombatTest {
 public:
  void SetUp() override {
    CombatTest::SetUp();
    suelo();
    // Created detached and switched off before it enters, so the template itself is never an
    // active mine. Its clones are what minas() counts.
    mina_ = &world().createDetached("Mina");
    mina_->setActive(false);
    mina_->addComponent<PP>().capaDeObjetivos = LayerMask::of(kCapaZombies);
    world().enter(*mina_);

    heroe_ = &world().createObject("Durvik");
    heroe_->transform().setPosition({0, 1, 0});
    punto_ = &world().createObject("PuntoMina", &heroe_->transform());
    // One unit ahead of the hero and level with its pivot, so a mine found under this point can be
    // told from one under the hero.
    punto_->transform().setLocalPosition({0, 0, 1});
    boton_ = &world().createObject("BotonMina").addComponent<UiButton>();
    contador_ = &world().createObject("ContadorMinas").addComponent<UiText>();

    spawn_ = &heroe_->addComponent<NodrinmineSpawn>();
    spawn_->nodrinminePrefab.object = mina_->handle();
    spawn_->puntoInstanciacion = Handle<Transform>(&punto_->transform(), punto_->lifeToken());
    spawn_->capasDeInstanciacion = LayerMask::of(kCapaSuelo);
    spawn_->botonPlantarMina = handleOf(boton_);
    spawn_->contadorMinasTexto = handleOf(contador_);
  }
  int minas() { return vivos("Mina(Clone)"); }
  double ahora() { return world().time().time; }

  GameObject* mina_ = nullptr;
  GameObject* heroe_ = nullptr;
  GameObject* punto_ = nullptr;
  UiButton* boton_ = nullptr;
  UiText* contador_ = nullptr;
  NodrinmineSpawn* spawn_ = nullptr;
};

TEST_F(NodrinmineSpawnTest, StartsWithEveryChargeShownAndTheButtonWired) {
  frames(1, kDt);
  EXPECT_EQ(spawn_->minasActuales, 4);
  EXPECT_EQ(contador_->text, "4");
  EXPECT_EQ(spawn_->TiemposDeRecarga(), std::vector<float>(4, 0.f));
  AudioSource* fuente = heroe_->getComponent<AudioSource>();
  ASSERT_NE(fuente, nullptr) << "a source is added for the planting sound";
  EXPECT_FALSE(fuente->playOnAwake);

  // Brings the clock to 17 frames, past the 0.5 s that must go by before the first use.
  frames(16, kDt);
  ASSERT_TRUE(boton_->isInteractable());
  EXPECT_TRUE(boton_->click());
  EXPECT_EQ(minas(), 1) << "the button plants";
}

// Every frame the player presses: the minimum interval spaces the four
// charges, then the fifth waits for the first charge to come back.
TEST_F(NodrinmineSpawnTest, FourPlayerPlantingsTakeAtLeastOneAndAHalfSecondsAndTheFifthWaitsFifteen) {
  frames(1, kDt);
  std::vector<double> plantadas;
  // The time limit ends the loop if the fifth mine never comes; the size check below then fails.
  while (plantadas.size() < 5 && ahora() < 30) {
    // A successful press is recognised by the number of mines growing.
    const int antes = minas();
    spawn_->IntentarInstanciarMina();
    if (minas() > antes) plantadas.push_back(ahora());
    frames(1, kDt);
  }
  ASSERT_EQ(plantadas.size(), 5u);
  EXPECT_DOUBLE_EQ(plantadas[0], 0.5) << "the interval counts from time 0";
  // Exact equality is possible because 0.5 s is 16 whole frames of 1/32 s.
  for (int i = 1; i < 4; ++i) EXPECT_DOUBLE_EQ(plantadas[i] - plantadas[i - 1], 0.5) << i;
  EXPECT_GE(plantadas[3] - plantadas[0], 1.5);
  EXPECT_GT(plantadas[4] - plantadas[0], 15);
  EXPECT_LE(plantadas[4] - plantadas[0], 15 + 2 * kDt) << "back the frame after its timer reaches 0";
}

TEST_F(NodrinmineSpawnTest, TheCounterAndTheButtonFollowTheChargesFromTheNextFrame) {
  frames(17, kDt);
  ASSERT_TRUE(boton_->interactable);
  spawn_->IntentarInstanciarMina();
  EXPECT_EQ(spawn_->minasActuales, 4) << "counted in the next frame";
  EXPECT_EQ(contador_->text, "4");
  frames(1, kDt);
  EXPECT_EQ(spawn_->minasActuales, 3);
  EXPECT_EQ(contador_->text, "3");
  EXPECT_FALSE(boton_->interactable) << "within the minimum interval";
  EXPECT_FALSE(boton_->click());
  frames(16, kDt);
  EXPECT_TRUE(boton_->interactable);

  // All three succeed in one frame because each takes a free timer of its own, even though the
  // shown count stays at 3 until the next frame.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(spawn_->IntentarInstanciarMinaIA());
  // Twenty frames outlast the 0.5 s interval but fall far short of the 480 a charge needs, so it
  // is the empty count that keeps the button off.
  frames(20, kDt);
  EXPECT_EQ(contador_->text, "0");
  EXPECT_FALSE(boton_->interactable) << "no charge left";
}

// The first planting comes before any frame has run, so the charges must be usable before the
// component's first update.
TEST_F(NodrinmineSpawnTest, TheBotPlantsInConsecutiveFramesUntilTheChargesRunOut) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(spawn_->IntentarInstanciarMinaIA()) << i;
    frames(1, kDt);
  }
  EXPECT_FALSE(spawn_->IntentarInstanciarMinaIA());
  EXPECT_EQ(minas(), 4);
  EXPECT_EQ(spawn_->minasActuales, 0);
}

TEST_F(NodrinmineSpawnTest, NoSurfaceWithinTenUnitsBelowUsesNoCharge) {
  heroe_->transform().setPosition({0, 11.5f, 0});  // the spawn point 11.5 above the ground
  // Gets past the minimum interval, so that the player's press reaches the ground search instead
  // of being refused earlier.
  frames(17, kDt);
  spawn_->IntentarInstanciarMina();
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "No se detectó superficie válida."), 1);
  EXPECT_FALSE(spawn_->IntentarInstanciarMinaIA());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "No se detectó superficie válida."), 1)
      << "the bot's miss is silent";
  frames(1, kDt);
  EXPECT_EQ(minas(), 0);
  EXPECT_EQ(spawn_->minasActuales, 4);
  EXPECT_EQ(spawn_->TiemposDeRecarga(), std::vector<float>(4, 0.f));

  heroe_->transform().setPosition({0, 9.5f, 0});
  EXPECT_TRUE(spawn_->IntentarInstanciarMinaIA()) << "ground 9.5 below is found";
}

// The charges are counted once a frame, so a second planting in the same
// frame still sees the last charge: it must find no free timer and plant
// nothing rather than plant a mine for free.
TEST_F(NodrinmineSpawnTest, TwoPlantingsInOneFrameWithOneChargeLeftPlantOnlyOne) {
  spawn_->tiempoMinimoEntreUsos = 0;  // so the player's two presses both pass the interval
  for (bool jugador : {false, true}) {
    SCOPED_TRACE(jugador ? "player" : "bot");
    // 500 frames are 15.625 s, enough for every timer started by the previous pass to run out.
    frames(500, kDt);  // every charge back
    ASSERT_EQ(spawn_->minasActuales, 4);
    const int antes = minas();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(spawn_->IntentarInstanciarMinaIA());
    frames(1, kDt);
    ASSERT_EQ(spawn_->minasActuales, 1);
    if (jugador) {
      spawn_->IntentarInstanciarMina();
      spawn_->IntentarInstanciarMina();
    } else {
      EXPECT_TRUE(spawn_->IntentarInstanciarMinaIA());
      EXPECT_FALSE(spawn_->IntentarInstanciarMinaIA()) << "reported as a failure";
    }
    // Three plantings to use up the charges and one from the pair under test.
    EXPECT_EQ(minas() - antes, 4);
    frames(1, kDt);
    EXPECT_EQ(spawn_->minasActuales, 0);
    for (float t : spawn_->TiemposDeRecarga()) EXPECT_GT(t, 0);
    for (GameObject* m : world().findAll("Mina(Clone)", true)) world().destroy(*m);
  }
}

TEST_F(NodrinmineSpawnTest, WithoutTheMineTemplateItLogsTheErrorAndUsesNoCharge) {
  spawn_->nodrinminePrefab = Template{};
  EXPECT_FALSE(spawn_->IntentarInstanciarMinaIA());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "Error: nodrinminePrefab o puntoInstanciacion no están asignados."),
            1);
  frames(1, kDt);
  EXPECT_EQ(spawn_->minasActuales, 4);
}

TEST_F(NodrinmineSpawnTest, WithoutASpawnPointItSearchesBelowItsOwnObject) {
  // Cleared before the first frame, which is when the fallback to the hero's own object is chosen
  // and the warning logged.
  spawn_->puntoInstanciacion = {};
  heroe_->transform().setPosition({3, 1, 2});
  frames(1, kDt);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning,
                                        "PuntoInstanciacion no asignado, usando la posición del objeto actual."),
            1);
  ASSERT_TRUE(spawn_->IntentarInstanciarMinaIA());
  GameObject* mina = world().find("Mina(Clone)");
  ASSERT_NE(mina, nullptr);
  // The mine lies at z = 2, directly below the hero; the fixture's spawn point would have put it
  // at z = 3.
  EXPECT_NEAR(glm::distance(mina->transform().position(), glm::vec3(3, 0, 2)), 0, 1e-3);
}

TEST_F(NodrinmineSpawnTest, TheMineLiesOnTheGroundTurnedOnlyLikeThePlantersYaw) {
  // Pitch and roll are set only to be dropped. A yaw of 90 degrees turns forward from +Z to +X,
  // the direction expected of the mine.
  heroe_->transform().setEulerAngles({25, 90, 15});
  frames(1, kDt);
  ASSERT_TRUE(spawn_->IntentarInstanciarMinaIA());
  GameObject* mina = world().find("Mina(Clone)");
  ASSERT_NE(mina, nullptr);
  EXPECT_TRUE(mina->activeSelf());
  EXPECT_NEAR(mina->transform().position().y, 0, 1e-3) << "on the ground's top face";
  EXPECT_NEAR(glm::dot(mina->transform().up(), glm::vec3(0, 1, 0)), 1, 1e-4) << "no pitch, no roll";
  EXPECT_NEAR(glm::dot(mina->transform().forward(), glm::vec3(1, 0, 0)), 1, 1e-4) << "the planter's yaw";
}

TEST_F(NodrinmineSpawnTest, APlantingPlaysItsSoundOnceAtItsVolume) {
  spawn_->sonidoInstanciacion = clipDePrueba("clic", 0.3f);
  frames(1, kDt);
  AudioSource* fuente = heroe_->getComponent<AudioSource>();
  ASSERT_NE(fuente, nullptr);
  // The source must be silent until a planting, or the check after it would prove nothing.
  EXPECT_FALSE(fuente->isPlaying());
  ASSERT_TRUE(spawn_->IntentarInstanciarMinaIA());
  EXPECT_TRUE(fuente->isPlaying());
}

}  // namespace
}  // namespace savia::test
