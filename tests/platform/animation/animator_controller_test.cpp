/*
 * Feeds JSON texts to AnimatorController::parse and checks both outcomes: a controller with the
 * expected structure, or a null result with an error text. Most texts come from base(), which
 * keeps each section on a fixed line so that a case can state where its fault must be reported.
 * Errors are searched for three parts: file and line, the JSON pointer of the faulty value and a
 * fragment of the message. A last test checks that one parse reports several faults together.
 */
#include "platform/animation/animator_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace savia::test {
namespace {

// One broken input and what its error must contain. `what` only labels the case in the test
// output.
struct BadFile {
  const char* what;
  std::string text;
  std::string pointer;  // expected in the error ("" for syntax errors)
  int line;             // expected line
  std::string fragment; // expected in the message
};

// A valid controller with one line per value, so each case can break one
// thing on a known line.
std::string base(const std::string& parameters, const std::string& states, const std::string& transitions,
                 const std::string& extra = "") {
  return "{\n"
         "  \"parameters\": [" + parameters + "],\n"  // line 2
         "  \"clips\": {\"Idle\": {\"length\": 1, \"loop\": true}, \"Run\": 0.5},\n"  // line 3
         "  \"layers\": [{\n"  // line 4
         "    \"states\": [" + states + "],\n"  // line 5
         "    \"transitions\": [" + transitions + "]" + extra + "\n"  // line 6
         "  }]\n"
         "}\n";
}
// One parameter of each type, so that a case can pair a condition mode with a type it fits or does
// not fit.
const std::string kParams = R"({"name": "b", "type": "bool"}, {"name": "t", "type": "trigger"}, {"name": "f", "type": "float"}, {"name": "i", "type": "int"})";
// Idle is state 0 and Run is state 1, the indices used in the pointers and in the structure
// checks. Their clips are declared by base(): Idle as an object that loops, Run as a bare number
// that gives its length.
const std::string kStates = R"({"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run"})";

TEST(AnimatorControllerParse, ValidFileGivesItsStructure) {
  std::string error;
  // The three transitions cover the separate forms: one with conditions only, one from "*" with a
  // trigger and no mode, and one with an exit time and no conditions. This text spans several
  // lines, which is fine here because no line numbers are checked.
  auto c = AnimatorController::parse(
      base(kParams, kStates,
           R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "b", "mode": "true"}, {"parameter": "i", "mode": "notEquals", "value": 2}]},
              {"from": "*", "to": "Idle", "conditions": [{"parameter": "t"}], "canTransitionToSelf": false},
              {"from": "Run", "to": "Idle", "exitTime": 0.75, "duration": 0.2, "offset": 0.1})"),
      "ok.json", error);
  ASSERT_TRUE(c) << error;
  // The size checks are ASSERTs because the lines after them index into the vectors.
  ASSERT_EQ(c->parameters().size(), 4u);
  EXPECT_EQ(c->parameters()[1].type, AnimatorParameterType::Trigger);
  ASSERT_EQ(c->layers().size(), 1u);
  const AnimatorLayer& L = c->layers()[0];
  // No "defaultState" is given, so the first state is the default.
  EXPECT_EQ(L.defaultState, 0);
  // A transition from "*" is kept in a list of its own. The others are grouped by the index of the
  // state they leave, so stateTransitions[0] holds those of Idle and [1] those of Run.
  ASSERT_EQ(L.anyStateTransitions.size(), 1u);
  EXPECT_FALSE(L.anyStateTransitions[0].canTransitionToSelf);
  ASSERT_EQ(L.stateTransitions[0].size(), 1u);
  EXPECT_EQ(L.stateTransitions[0][0].conditions.size(), 2u);
  EXPECT_EQ(L.stateTransitions[0][0].conditions[1].mode, ConditionMode::NotEquals);
  ASSERT_EQ(L.stateTransitions[1].size(), 1u);
  EXPECT_FLOAT_EQ(*L.stateTransitions[1][0].exitTime, 0.75f);
  EXPECT_FLOAT_EQ(c->stateLength(L.states[1]), 0.5f);
  // Run's clip was written as the number 0.5, which sets a length and leaves looping off.
  EXPECT_FALSE(c->stateLoops(L.states[1]));
  EXPECT_TRUE(c->stateLoops(L.states[0]));
}

TEST(AnimatorControllerParse, MalformedFilesNameFileLinePointerAndFault) {
  const std::vector<BadFile> cases = {
      {"syntax error", "{\n  \"layers\": [\n    {\"states\": [}\n  ]\n}\n", "", 3, "syntax error"},
      {"unknown top-level key", "{\n\n  \"capas\": [],\n  \"layers\": [{\"states\": [{\"name\": \"A\"}]}]\n}", "/capas", 3,
       "unknown key \"capas\""},
      {"no layers", "{\n  \"parameters\": []\n}", "/", 1, "needs a \"layers\" array"},
      {"unknown parameter type", base(R"({"name": "b", "type": "boolean"})", kStates, ""), "/parameters/0/type", 2,
       "unknown parameter type \"boolean\""},
      {"duplicate parameter", base(R"({"name": "b", "type": "bool"}, {"name": "b", "type": "int"})", kStates, ""),
       "/parameters/1/name", 2, "declared twice"},
      {"default of the wrong type", base(R"({"name": "b", "type": "int", "default": 1.5})", kStates, ""),
       "/parameters/0/default", 2, "whole number"},
      {"state with unknown clip", base(kParams, R"({"name": "Idle", "clip": "Correr"})", ""), "/layers/0/states/0/clip", 5,
       "no clip is named \"Correr\""},
      {"duplicate state", base(kParams, R"({"name": "Idle"}, {"name": "Idle"})", ""), "/layers/0/states/1/name", 5,
       "declared twice"},
      {"empty states", base(kParams, "", ""), "/layers/0/states", 5, "non-empty \"states\""},
      {"transition to unknown state",
       base(kParams, kStates, R"({"from": "Idle", "to": "Saltar", "conditions": [{"parameter": "b", "mode": "true"}]})"),
       "/layers/0/transitions/0/to", 6, "no state \"Saltar\""},
      {"condition on unknown parameter",
       base(kParams, kStates, R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "isRuning", "mode": "true"}]})"),
       "/layers/0/transitions/0/conditions/0/parameter", 6, "no parameter is named \"isRuning\""},
      {"mode that does not fit the type",
       base(kParams, kStates, R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "b", "mode": "greater", "value": 1}]})"),
       "/layers/0/transitions/0/conditions/0/mode", 6, "does not apply to the bool parameter \"b\""},
      {"equals on a float",
       base(kParams, kStates, R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "f", "mode": "equals", "value": 1}]})"),
       "/layers/0/transitions/0/conditions/0/mode", 6, "float"},
      {"numeric mode without value",
       base(kParams, kStates, R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "i", "mode": "less"}]})"),
       "/layers/0/transitions/0/conditions/0", 6, "needs a \"value\""},
      {"int value beyond 32 bits",
       base(kParams, kStates, R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "i", "mode": "equals", "value": 10000000000}]})"),
       "/layers/0/transitions/0/conditions/0/value", 6, "does not fit in 32 bits"},
      {"unknown mode",
       base(kParams, kStates, R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "b", "mode": "si"}]})"),
       "/layers/0/transitions/0/conditions/0/mode", 6, "unknown condition mode \"si\""},
      {"negative exit time", base(kParams, kStates, R"({"from": "Idle", "to": "Run", "exitTime": -1})"),
       "/layers/0/transitions/0/exitTime", 6, "0 or more"},
      {"transition that would fire every frame", base(kParams, kStates, R"({"from": "Idle", "to": "Run"})"),
       "/layers/0/transitions/0", 6, "needs an \"exitTime\""},
      {"unknown default state", base(kParams, kStates, "", ",\n    \"defaultState\": \"Nadar\""),
       "/layers/0/defaultState", 7, "no state \"Nadar\""},
      {"clip without length", "{\n  \"clips\": {\n    \"Idle\": {\"loop\": true}\n  },\n  \"layers\": [{\"states\": [{\"name\": \"A\"}]}]\n}",
       "/clips/Idle", 3, "needs a \"length\""},
      {"zero-length clip", "{\n  \"clips\": {\"Idle\": {\"length\": 0}},\n  \"layers\": [{\"states\": [{\"name\": \"A\"}]}]\n}",
       "/clips/Idle/length", 2, "more than 0 seconds"},
  };
  // The checks are EXPECTs, so one failing case does not hide the ones after it, and the trace
  // tells which case failed.
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto parsed = AnimatorController::parse(c.text, "anims/zombie.json", error);
    EXPECT_FALSE(parsed);
    EXPECT_NE(error.find("anims/zombie.json:" + std::to_string(c.line) + ":"), std::string::npos) << error;
    if (!c.pointer.empty()) {
      // The separators around the pointer keep a longer one from passing for a shorter one: ":
      // /layers/0/transitions/0: " is not found in an error about "/layers/0/transitions/0/to".
      EXPECT_NE(error.find(": " + c.pointer + ": "), std::string::npos) << error;
    }
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

TEST(AnimatorControllerParse, EveryFaultOfAFileIsReported) {
  std::string error;
  // One fault in each of three sections: a parameter type, a state's clip and a transition's
  // source. Finding all three shows that the parser carries on after an error in an earlier
  // section.
  auto c = AnimatorController::parse(
      base(R"({"name": "b", "type": "texto"})", R"({"name": "Idle", "clip": "X"})", R"({"from": "Nada", "to": "Idle", "exitTime": 1})"),
      "f.json", error);
  EXPECT_FALSE(c);
  EXPECT_NE(error.find("/parameters/0/type"), std::string::npos) << error;
  EXPECT_NE(error.find("/layers/0/states/0/clip"), std::string::npos) << error;
  EXPECT_NE(error.find("/layers/0/transitions/0/from"), std::string::npos) << error;
}

}  // namespace
}  // namespace savia::test
