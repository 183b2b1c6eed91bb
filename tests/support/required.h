#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace savia::test {

// True under CI (.ci/run sets SAVIA_CI=1), where every test must really run.
inline bool underCi() {
  const char* v = std::getenv("SAVIA_CI");
  return v && *v && std::string_view(v) != "0";
}

}  // namespace savia::test

// For a test that needs something of the machine (a GL context, xvfb-run):
// skipped with the reason on a developer's machine that lacks it, a failure
// under CI, whose install script provides it.
#define SAVIA_SKIP_OR_FAIL(reason)                                  \
  do {                                                              \
    if (::savia::test::underCi()) {                                 \
      FAIL() << (reason) << " (required under CI: see scripts/install-deps)"; \
    } else {                                                        \
      GTEST_SKIP() << (reason);                                     \
    }                                                               \
  } while (0)
