#pragma once
#include <SDL2/SDL_keycode.h>

#include <string>

namespace savia {

// The engine's name for an SDL key ("Space", "A", "Alpha8", "LeftArrow"...);
// empty for keys the game has no name for.
std::string engineKeyName(SDL_Keycode key);

}  // namespace savia
