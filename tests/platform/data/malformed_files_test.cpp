// Every kind of data file, given what a hostile or broken file holds, gives
// one error line naming the file, the place and the value; nothing aborts,
// nothing blocks. The files are in tests/data/malformed/.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/data/json_locator.h"
#include "platform/data/project_settings.h"
#include "platform/data/scene_loader.h"
#include "platform/input/actions.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

class PruebaMalformado : public Component {
  SAVIA_COMPONENT(PruebaMalformado)
 public:
  SAVIA_FIELD(float, real) = 0;
  SAVIA_FIELD(std::vector<Handle<GameObject>>, lista);
};
SAVIA_REGISTER(PruebaMalformado)

enum class Kind { Scene, Template, Actions, InputScript, Controller, Project, Sound };

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Scene: return "scene";
    case Kind::Template: return "template";
    case Kind::Actions: return "actions";
    case Kind::InputScript: return "input script";
    case Kind::Controller: return "controller";
    case Kind::Project: return "project";
    case Kind::Sound: return "sound";
  }
  return "?";
}

class MalformedFileTest : public WorldTest {
 public:
  static std::filesystem::path corpus() { return std::filesystem::path(SAVIA_TEST_DATA_DIR) / "malformed"; }

  // The error lines a loader of `kind` gives for `file`.
  std::vector<std::string> load(Kind kind, const std::filesystem::path& file) {
    std::string error;
    switch (kind) {
      case Kind::Scene: return loadSceneFile(world(), file).errors;
      case Kind::Template: return loadTemplateFile(world(), file).errors;
      case Kind::Actions:
        InputActionAsset::loadAsset(world(), file, error);
        return {error};
      case Kind::InputScript: return loadInputScript(file).errors;
      case Kind::Controller:
        AnimatorController::loadAsset(world(), file, error);
        return {error};
      case Kind::Project: {
        world().log().setCapture(true);
        world().log().clearCapture();
        loadProjectSettings(world(), file);
        std::vector<std::string> out;
        for (auto& line : world().log().captured())
          if (line.level == LogLevel::Error) out.push_back(line.text);
        return out;
      }
      case Kind::Sound:
        AudioClip::loadAsset(world(), file, error);
        return {error};
    }
    return {};
  }
};

TEST_F(MalformedFileTest, EachFileGivesItsErrorWithFileLineColumnAndPointer) {
  struct Case {
    Kind kind;
    const char* file;
    std::string error;  // after "PATH:"
    std::string next = {};  // a second line, if any
  };
  const std::vector<Case> cases = {
      {Kind::Scene, "scene-number-beyond-range.json", "1:44: /objects/0/position/1: the number 1e400 is beyond the range of numbers"},
      {Kind::Template, "template-number-beyond-range.json",
       "1:78: /components/0/fields/real: the number -1e400 is beyond the range of numbers"},
      {Kind::Actions, "actions-number-beyond-range.json",
       "1:91: /maps/0/actions/0/bindings/0/mouseButton: the number 1e400 is beyond the range of numbers"},
      {Kind::Actions, "actions-type-not-text.json",
       "1:70: /maps/0/actions/0/type: expected \"Button\", \"Value\" or \"PassThrough\""},
      {Kind::Actions, "actions-type-an-array.json",
       "1:70: /maps/0/actions/0/type: expected \"Button\", \"Value\" or \"PassThrough\""},
      {Kind::InputScript, "input-number-beyond-range.json", "1:19: /events/0/t: the number 1e400 is beyond the range of numbers"},
      {Kind::InputScript, "input-phase-not-text.json",
       "1:47: /events/0/phase: expected began, moved, stationary, ended or canceled"},
      {Kind::Controller, "controller-number-beyond-range.json",
       "1:65: /parameters/0/default: the number 1e400 is beyond the range of numbers"},
      {Kind::Project, "project-number-beyond-range.json", "1:21: /layers/Lava: the number 1e400 is beyond the range of numbers"},
      // Values no level means.
      {Kind::Scene, "scene-negative-collider-size.json",
       "1:93: /objects/0/components/0/fields/size/1: the field \"size\" of \"BoxCollider\" must be at least 0, got -2"},
      {Kind::Scene, "scene-particle-rate-huge.json",
       "1:100: /objects/0/components/0/fields/rateOverTime: the field \"rateOverTime\" of \"ParticleSystem\" must be between 0 "
       "and 100000, got 1e+12"},
      {Kind::Scene, "scene-position-beyond-float.json",
       "1:45: /objects/0/position/0: the number 1e+308 is beyond the range of a float (about 3.4e38)"},
      {Kind::Template, "template-zero-scale.json", "1:32: /scale/1: a scale of 0 flattens the object to nothing"},
      {Kind::Actions, "actions-mouse-button-beyond-32-bits.json", "1:91: /maps/0/actions/0/bindings/0/mouseButton: expected a button number 0..7"},
      // Syntax errors carry the place and say what is wrong.
      {Kind::InputScript, "input-syntax-error.json",
       "1:36: syntax error: while parsing value - unexpected ']'; expected '[', '{', or a literal"},
      {Kind::Actions, "actions-syntax-error.json",
       "1:38: syntax error: while parsing object - unexpected string literal; expected '}'"},
      // A project file that sets nothing is an error about that file.
      {Kind::Project, "project-an-array.json", "1:1: /: a project file holds an object with a \"layers\" object, got an array"},
      {Kind::Project, "project-null.json", "1:1: /: a project file holds an object with a \"layers\" object, got null"},
      {Kind::Project, "project-only-unknown-keys.json", "1:11: /capas: unknown key \"capas\"",
       "1:1: /: a project file needs a \"layers\" object of layer names to numbers"},
      // Found by fuzzing: a lone '/' where a value goes stopped the position
      // scanner's walk for ever (the file's syntax error was never reported).
      {Kind::InputScript, "input-stray-slash-hang.json", "1:1: /events: an input script holds an object with an \"events\" array"},
      {Kind::Scene, "scene-stray-slash-hang.json", "1:1: /: number overflow parsing '2e3082'"},
      // Sounds whose numbers do not fit.
      {Kind::Sound, "ogg-sample-rate-beyond-range.ogg", " the OGG sample rate 4294967295 is not valid"},
      {Kind::Sound, "wav-sample-rate-zero.wav", " the WAV sample rate 0 is not valid"},
      // Found by fuzzing: a damaged set-up header the decoder gave up on half
      // way, keeping what it had taken (the sanitized build's leak check).
      {Kind::Sound, "ogg-failed-setup-would-leak.ogg", " invalid Vorbis setup header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(kindName(c.kind)) + " " + c.file);
    const auto file = corpus() / c.file;
    std::vector<std::string> expected{file.string() + ":" + c.error};
    if (!c.next.empty()) expected.push_back(file.string() + ":" + c.next);
    EXPECT_EQ(load(c.kind, file), expected);
  }
  EXPECT_TRUE(world().objects().empty());
}

// The position scanner and the object builder go one level at a time: a file
// nested past the limit is refused before either walks it, in every kind.
TEST_F(MalformedFileTest, NestingBeyondTheLimitIsRefusedInEveryKind) {
  const int levels = 20000;
  struct Case {
    Kind kind;
    std::string prefix;   // up to the nested arrays
    std::string pointer;  // of the outermost array
  };
  const std::vector<Case> cases = {
      {Kind::Scene, "{\"objects\": ", "/objects"},
      {Kind::Template, "{\"name\": \"A\", \"children\": ", "/children"},
      {Kind::Actions, "{\"maps\": ", "/maps"},
      {Kind::InputScript, "{\"events\": ", "/events"},
      {Kind::Controller, "{\"layers\": ", "/layers"},
      {Kind::Project, "{\"layers\": ", "/layers"},
  };
  for (const auto& [kind, prefix, outermost] : cases) {
    SCOPED_TRACE(kindName(kind));
    const auto file = tempDir() / "hondo.json";
    std::ofstream(file) << prefix << std::string(levels, '[') << std::string(levels, ']') << "}";
    // The refused value is the first one past the limit: one level is the
    // file's own object, so the arrays start at depth 1.
    std::string pointer = outermost;
    for (int i = 1; i < kMaxDataDepth; ++i) pointer += "/0";
    const int column = static_cast<int>(prefix.size()) + kMaxDataDepth;
    EXPECT_EQ(load(kind, file), std::vector<std::string>{fmt::format("{}:1:{}: {}: nested deeper than {} levels", file.string(),
                                                                     column, pointer, kMaxDataDepth)});
  }
}

// The scanner that finds values' positions walks any text to its end.
TEST_F(MalformedFileTest, ThePositionScannerStepsOverStrayCharacters) {
  for (const char* text : {"[/]", "[1, /, 2]", "{\"a\": [/ /]}", "[//]\n/", "{\"a\": /}"}) {
    SCOPED_TRACE(text);
    JsonLocator scan(text);
    EXPECT_FALSE(scan.fault());
    EXPECT_EQ(scan.find("").line, 1);
  }
}

TEST_F(MalformedFileTest, NestingUpToTheLimitIsReadAsUsual) {
  const auto file = tempDir() / "justo.json";
  std::ofstream(file) << "{\"objects\": " << std::string(kMaxDataDepth - 1, '[') << std::string(kMaxDataDepth - 1, ']') << "}";
  const auto errors = load(Kind::Scene, file);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/objects/0: expected an object description, got an array"), std::string::npos) << errors[0];
}

// A pipe would block start-up for ever and a folder reads as nothing: only
// regular files are opened, in every kind (scenes, templates, scripts, the
// project and the preferences).
TEST_F(MalformedFileTest, APipeOrAFolderInPlaceOfAFileIsNamedAndNeverOpened) {
  const auto pipe = tempDir() / "tuberia.json";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto folder = tempDir() / "carpeta.json";
  std::filesystem::create_directories(folder);
  for (const auto& file : {pipe, folder}) {
    for (Kind kind : {Kind::Scene, Kind::Template, Kind::Actions, Kind::InputScript, Kind::Controller, Kind::Project}) {
      SCOPED_TRACE(std::string(kindName(kind)) + " " + file.filename().string());
      EXPECT_EQ(load(kind, file), std::vector<std::string>{file.string() + ": is not a regular file"});
    }
  }

  for (const char* name : {"tuberia", "carpeta"}) {
    SCOPED_TRACE(name);
    const auto dir = tempDir() / (std::string("prefs-") + name);
    std::filesystem::create_directories(dir);
    if (std::string(name) == "tuberia")
      ASSERT_EQ(::mkfifo((dir / "prefs.json").c_str(), 0600), 0);
    else
      std::filesystem::create_directories(dir / "prefs.json");
    world().log().setCapture(true);
    world().log().clearCapture();
    Prefs prefs(dir, world().log());
    EXPECT_EQ(prefs.getInt("volumen", 5), 5);
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, (dir / "prefs.json").string() + ": is not a regular file"), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json")) << "left where it is, not moved aside as damaged";
  }
}

// Two entries of one type on a plain object are two components; the second
// one's reference list once landed in the first's storage while the first's
// references still waited to be filled in.
TEST_F(MalformedFileTest, TwoComponentsOfOneTypeKeepTheirOwnReferenceLists) {
  SceneLoadResult r = loadSceneFile(world(), corpus() / "scene-two-components-with-reference-lists.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  auto both = r.roots[0]->getComponents<PruebaMalformado>();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0]->lista.size(), 2u);
  EXPECT_EQ(both[1]->lista.size(), 5u);
  for (auto* c : both)
    for (auto& h : c->lista) EXPECT_EQ(h.get(), r.roots[1]);
  for (GameObject* root : r.roots) world().discardDetached(*root);
}

}  // namespace
}  // namespace savia::test
