/*
 * Checks parseCommandLine from both sides: argument lists it accepts, whose result is compared
 * field by field, and lists it refuses, whose error text must match word for word. The list holds
 * only the arguments, without a program name. A result that tests false means refusal, and the
 * reason then stands in the string passed by reference. Neither test needs a world or a window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace savia::test {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLineTest, EveryOptionIsRead) {
  std::string error;
  auto cl = parseCommandLine({"--headless", "--scene", "Demo", "--frames", "120", "--dt", "0.02", "--seed", "42",
                              "--input", "in.json", "--dump", "out.json", "--prefs-dir", "p", "--log-file", "l.txt",
                              "--assets", "a", "--resolution", "800x600", "--max-fps", "30", "--fullscreen"},
                             error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->headless);
  EXPECT_EQ(cl->scene, "Demo");
  EXPECT_EQ(cl->frames, 120);
  // The long list leaves out --seconds because the parser refuses it together with --frames.
  EXPECT_FALSE(cl->seconds);
  EXPECT_FLOAT_EQ(cl->dt, 0.02f);
  EXPECT_EQ(cl->seed, 42u);
  EXPECT_EQ(cl->inputScript, "in.json");
  EXPECT_EQ(cl->dumpFile, "out.json");
  EXPECT_EQ(cl->prefsDir, "p");
  EXPECT_EQ(cl->logFile, "l.txt");
  EXPECT_EQ(cl->assetsDir, "a");
  EXPECT_EQ(cl->width, 800);
  EXPECT_EQ(cl->height, 600);
  EXPECT_EQ(cl->maxFps, 30);
  EXPECT_EQ(cl->fullscreen, true);

  // An empty list is valid. This result is kept to the end of the test, so that each option tried
  // later can also be checked for its value when absent.
  auto defaults = parseCommandLine({}, error);
  ASSERT_TRUE(defaults);
  EXPECT_FALSE(defaults->headless);
  EXPECT_TRUE(defaults->scene.empty());
  EXPECT_FLOAT_EQ(defaults->dt, 1.f / 60.f);
  EXPECT_EQ(defaults->seed, 1u);
  EXPECT_FALSE(defaults->frames || defaults->seconds);

  // Asking for help is a flag on a successful parse, not an error, and the options before it are
  // still read. 2.5 has an exact binary form, so it can be compared without a tolerance.
  auto seconds = parseCommandLine({"--seconds", "2.5", "--windowed", "-h"}, error);
  ASSERT_TRUE(seconds);
  EXPECT_EQ(seconds->seconds, 2.5);
  EXPECT_EQ(seconds->fullscreen, false);
  EXPECT_TRUE(seconds->help);

  auto shot = parseCommandLine({"--screenshot", "frame.png", "--frames", "3"}, error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->screenshot, "frame.png");
  EXPECT_TRUE(defaults->screenshot.empty());

  // --zone and --hero are accepted only with --autoplay and without --scene. Zone 6 is the last
  // one allowed, while hero options count from 0.
  auto flujo = parseCommandLine({"--headless", "--autoplay", "--zone", "6", "--hero", "3"}, error);
  ASSERT_TRUE(flujo) << error;
  EXPECT_EQ(flujo->zone, 6);
  EXPECT_EQ(flujo->hero, 3);
  EXPECT_FALSE(defaults->zone || defaults->hero);

  auto check = parseCommandLine({"--check", "all", "--assets", "a"}, error);
  ASSERT_TRUE(check) << error;
  EXPECT_EQ(check->check, "all");
  EXPECT_TRUE(defaults->check.empty());

  auto stats = parseCommandLine({"--headless", "--frame-stats"}, error);
  ASSERT_TRUE(stats) << error;
  EXPECT_TRUE(stats->frameStats);
  EXPECT_FALSE(defaults->frameStats);
}

TEST(CommandLineTest, BadCommandLinesAreRefusedWithTheReason) {
  // Each row pairs the arguments with the full message. A word starting with two dashes is not
  // taken as a value, so "--scene --headless" lacks one, but "-3" is taken and then fails the
  // number check. "nan" needs its own rows because it compares false with both ends of a range.
  // "1e308" is a finite double and still too long a run, and "10x10" has the right form but is
  // refused for its size.
  const std::vector<std::pair<Args, std::string>> cases = {
      {{"--nope"}, "unknown option \"--nope\""},
      {{"Demo"}, "unknown option \"Demo\""},
      {{"--scene"}, "--scene needs a value"},
      {{"--scene", "--headless"}, "--scene needs a value"},
      {{"--frames", "diez"}, "--frames needs a whole number, not \"diez\""},
      {{"--frames", "-3"}, "--frames needs a whole number, not \"-3\""},
      {{"--frames", "12x"}, "--frames needs a whole number, not \"12x\""},
      {{"--seconds", "-1"}, "--seconds needs a number of seconds, not \"-1\""},
      {{"--dt", "0"}, "--dt needs seconds from 0.0001 to 1, not \"0\""},
      {{"--dt", "2"}, "--dt needs seconds from 0.0001 to 1, not \"2\""},
      {{"--dt", "nan"}, "--dt needs seconds from 0.0001 to 1, not \"nan\""},
      {{"--dt", "1e-40"}, "--dt needs seconds from 0.0001 to 1, not \"1e-40\""},
      {{"--seconds", "nan"}, "--seconds needs a number of seconds, not \"nan\""},
      {{"--seconds", "inf"}, "--seconds needs a number of seconds, not \"inf\""},
      {{"--seconds", "1e308"}, "--seconds needs a number of seconds, not \"1e308\""},
      {{"--scene", ""}, "--scene needs a scene name or path"},
      {{"--seed", "-5"}, "--seed needs a whole number, not \"-5\""},
      {{"--resolution", "800"}, "--resolution needs WIDTHxHEIGHT, not \"800\""},
      {{"--resolution", "10x10"}, "--resolution needs WIDTHxHEIGHT, not \"10x10\""},
      {{"--max-fps", "0"}, "--max-fps needs a whole number from 1, not \"0\""},
      {{"--seconds", "1", "--frames", "2"}, "use either --seconds or --frames, not both"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--check"}, "--check needs a value"},
      {{"--check", ""}, "--check needs a scene name or path, or all"},
      {{"--screenshot", "a.png", "--headless"}, "--screenshot draws the run and cannot be combined with --headless"},
      {{"--screenshot", "a.png", "--autoplay"},
       "--screenshot pictures a fixed number of frames and cannot be combined with --autoplay"},
      {{"--autoplay", "--zone", "0"}, "--zone needs a zone from 1 to 6, not \"0\""},
      {{"--autoplay", "--zone", "7"}, "--zone needs a zone from 1 to 6, not \"7\""},
      {{"--autoplay", "--hero", "-1"}, "--hero needs the index of a hero option from 0, not \"-1\""},
      {{"--autoplay", "--hero"}, "--hero needs a value"},
      {{"--zone", "2"}, "--zone and --hero choose in the menus for --autoplay, which then starts at the start scene (no --scene)"},
      {{"--autoplay", "--scene", "Zona1", "--hero", "1"},
       "--zone and --hero choose in the menus for --autoplay, which then starts at the start scene (no --scene)"},
  };
  for (const auto& [args, message] : cases) {
    // Names the failing row, since all rows share the same two checks.
    SCOPED_TRACE(::testing::PrintToString(args));
    // A fresh string for each row, so that a message left by the previous one cannot pass for this
    // one's.
    std::string error;
    EXPECT_FALSE(parseCommandLine(args, error));
    EXPECT_EQ(error, message);
  }
}

}  // namespace
}  // namespace savia::test
