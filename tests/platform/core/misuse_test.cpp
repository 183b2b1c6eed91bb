/*
 * Checks that reportMisuse writes one warning for each kind of misuse, however often it happens,
 * while MisuseReports goes on counting the repeats.
 */
#include "platform/core/misuse.h"

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

// The first text names the problem and the second tells how to fix it; the logged line puts the
// object and the detail between them.
constexpr MisuseSite kVelocidad{"Velocidad no finita", "Calcula la velocidad con un intervalo mayor que 0"};
constexpr MisuseSite kDestino{"Destino fuera de la malla", "Coloca el objeto sobre la malla de navegación"};

TEST_F(WorldTest, EachKindOfMisuseIsLoggedOnceNamingObjectDetailAndFixAndCountedAlways) {
  world().log().clearCapture();
  GameObject& zombi = world().createObject("Zombi");
  // Five reports from one site give one line but a count of 5.
  for (int i = 0; i < 5; ++i) reportMisuse(world(), kVelocidad, "vale NaN", &zombi);
  // Given neither detail nor object, so the line leaves out the quoted name and the parentheses.
  reportMisuse(world(), kDestino);

  ASSERT_EQ(world().log().captured().size(), 2u);
  EXPECT_EQ(world().log().captured()[0].text,
            "Velocidad no finita en \"Zombi\" (vale NaN). Calcula la velocidad con un intervalo mayor que 0. "
            "Los casos siguientes no se registran.");
  EXPECT_EQ(world().log().captured()[0].level, LogLevel::Warning);
  EXPECT_EQ(world().log().captured()[1].text,
            "Destino fuera de la malla. Coloca el objeto sobre la malla de navegación. Los casos siguientes no se registran.");
  auto& reports = world().service<MisuseReports>();
  EXPECT_EQ(reports.count(kVelocidad), 5);
  EXPECT_EQ(reports.count(kDestino), 1);
}

}  // namespace
}  // namespace savia::test
