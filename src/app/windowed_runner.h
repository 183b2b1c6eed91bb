#pragma once
#include "app/command_line.h"

namespace savia {

// Runs the game in an SDL2 window with sound; falls back to the headless
// runner (with one warning) when no display or GL 3.3 context is available.
int runWindowed(const CommandLine& commandLine);

}  // namespace savia
