/*
 * Turns the argument strings into a CommandLine in one pass from left to right, then tests the
 * combinations. Within the loop an option takes its text through the value lambda and converts it
 * with number. The first fault fills the error text and returns nothing, so a half-filled result
 * never reaches the caller. Rules that involve two options wait until the loop has ended, because
 * options may come in any order. An option given twice keeps its last value.
 */
#include "app/command_line.h"

#include <fmt/format.h>

#include <charconv>

namespace savia {
namespace {
// A year of game time; past it (or NaN, infinity) a run's frame count is
// meaningless. A frame shorter than a tenth of a millisecond is no frame.
constexpr double kMaxRunSeconds = 365.0 * 24 * 3600;
constexpr float kMinFrameSeconds = 1e-4f;

// Succeeds only when the whole text is one number: "12x" stops at the x and fails, as do an empty
// text, a leading space or plus sign, and a value too large for T. The result must not be used
// after a failure, since "12x" has already stored 12.
template <class T>
bool number(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string usageText() {
  return "usage: savia [--headless] [--scene NAME_OR_PATH] [--seconds S | --frames N] [--dt SECONDS]\n"
         "             [--seed N] [--input SCRIPT.json] [--dump OUT.json] [--prefs-dir DIR]\n"
         "             [--log-file PATH] [--assets DIR] [--autoplay [--zone N] [--hero N]]\n"
         "             [--windowed | --fullscreen] [--resolution WxH] [--max-fps N]\n"
         "             [--screenshot FILE.png] [--frame-stats]\n"
         "       savia --check SCENE|all [--assets DIR]\n"
         "       any run: [--record SCRIPT.json] [--hash-every N] (docs/replay.md)\n"
         "See docs/command-line.md.\n";
}

// The arguments must come without the program's own name, which would be refused as an unknown
// option. A help request does not end the parse, so a later fault still returns nothing.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advancing i here makes the loop skip the value just taken. A next argument that starts with
    // two dashes counts as another option, so "--dump --seed 3" reports that --dump needs a value.
    // A single dash passes, which lets "-5" reach the range tests and their clearer message.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = fmt::format("{} needs a value", a);
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--autoplay") {
      cl.autoplay = true;
    } else if (a == "--frame-stats") {
      cl.frameStats = true;
    } else if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--windowed") {
      // The setting stays unset when neither window option is given, which is different from
      // false: false pins the run to a window.
      cl.fullscreen = false;
    } else if (a == "--fullscreen") {
      cl.fullscreen = true;
    } else if (a == "--scene") {
      if (!value(cl.scene)) return std::nullopt;
      // The comma expression first stores the message, then returns the empty optional; the same
      // form is used below.
      if (cl.scene.empty()) return error = "--scene needs a scene name or path", std::nullopt;
    } else if (a == "--seconds") {
      double s;
      if (!value(v)) return std::nullopt;
      // The range is written as what must hold and then negated, because from_chars accepts "nan"
      // and comparisons with NaN are false. Testing s < 0 || s > kMaxRunSeconds would let it
      // through.
      if (!number(v, s) || !(s >= 0 && s <= kMaxRunSeconds))
        return error = fmt::format("--seconds needs a number of seconds, not \"{}\"", v), std::nullopt;
      cl.seconds = s;
    } else if (a == "--frames") {
      long n;
      if (!value(v)) return std::nullopt;
      if (!number(v, n) || n < 0) return error = fmt::format("--frames needs a whole number, not \"{}\"", v), std::nullopt;
      cl.frames = n;
    } else if (a == "--dt") {
      float dt;
      if (!value(v)) return std::nullopt;
      if (!number(v, dt) || !(dt >= kMinFrameSeconds && dt <= 1))
        return error = fmt::format("--dt needs seconds from {:g} to 1, not \"{}\"", kMinFrameSeconds, v), std::nullopt;
      cl.dt = dt;
    } else if (a == "--seed") {
      // With an unsigned type from_chars refuses a minus sign, so "-1" is an error and does not
      // wrap to a huge seed.
      std::uint64_t s;
      if (!value(v)) return std::nullopt;
      if (!number(v, s)) return error = fmt::format("--seed needs a whole number, not \"{}\"", v), std::nullopt;
      cl.seed = s;
    } else if (a == "--input") {
      if (!value(cl.inputScript)) return std::nullopt;
    } else if (a == "--dump") {
      if (!value(cl.dumpFile)) return std::nullopt;
    } else if (a == "--prefs-dir") {
      if (!value(cl.prefsDir)) return std::nullopt;
    } else if (a == "--log-file") {
      if (!value(cl.logFile)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(cl.assetsDir)) return std::nullopt;
    } else if (a == "--resolution") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      int w, h;
      // The text is split at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
      // "720x2", which number refuses. The order of the tests matters, as w and h have no value
      // until both conversions have succeeded.
      if (x == std::string::npos || !number(v.substr(0, x), w) || !number(v.substr(x + 1), h) || w < 64 || h < 64)
        return error = fmt::format("--resolution needs WIDTHxHEIGHT, not \"{}\"", v), std::nullopt;
      cl.width = w;
      cl.height = h;
    } else if (a == "--check") {
      if (!value(cl.check)) return std::nullopt;
      if (cl.check.empty()) return error = "--check needs a scene name or path, or all", std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(cl.screenshot)) return std::nullopt;
    } else if (a == "--zone") {
      int n;
      if (!value(v)) return std::nullopt;
      if (!number(v, n) || n < 1 || n > 6) return error = fmt::format("--zone needs a zone from 1 to 6, not \"{}\"", v), std::nullopt;
      cl.zone = n;
    } else if (a == "--hero") {
      int n;
      if (!value(v)) return std::nullopt;
      // Only the lower bound can be tested here, since the number of hero options depends on the
      // selection scene.
      if (!number(v, n) || n < 0) return error = fmt::format("--hero needs the index of a hero option from 0, not \"{}\"", v), std::nullopt;
      cl.hero = n;
    } else if (a == "--max-fps") {
      int n;
      if (!value(v)) return std::nullopt;
      if (!number(v, n) || n < 1) return error = fmt::format("--max-fps needs a whole number from 1, not \"{}\"", v), std::nullopt;
      cl.maxFps = n;
    } else if (a == "--record") {
      if (!value(cl.record)) return std::nullopt;
    } else if (a == "--hash-every") {
      if (!value(v)) return std::nullopt;
      // Zero is the field's default and means no hashes, so it is refused as an explicit value.
      if (!number(v, cl.hashEvery) || cl.hashEvery < 1)
        return error = fmt::format("--hash-every needs a whole number of frames from 1, not \"{}\"", v), std::nullopt;
    } else {
      error = fmt::format("unknown option \"{}\"", a);
      return std::nullopt;
    }
  }
  if (cl.seconds && cl.frames) {
    error = "use either --seconds or --frames, not both";
    return std::nullopt;
  }
  // These tests ask whether an option was given, not what it holds, so "--hero 0" without
  // --autoplay is refused too.
  if ((cl.zone || cl.hero) && (!cl.autoplay || !cl.scene.empty())) {
    error = "--zone and --hero choose in the menus for --autoplay, which then starts at the start scene (no --scene)";
    return std::nullopt;
  }
  if (!cl.screenshot.empty() && cl.headless) {
    error = "--screenshot draws the run and cannot be combined with --headless";
    return std::nullopt;
  }
  if (!cl.screenshot.empty() && cl.autoplay) {
    error = "--screenshot pictures a fixed number of frames and cannot be combined with --autoplay";
    return std::nullopt;
  }
  return cl;
}

}  // namespace savia
