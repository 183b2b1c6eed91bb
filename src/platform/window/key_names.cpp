/*
 * Turns an SDL key code into the engine's key name, by arithmetic for contiguous ranges and a
 * switch for the rest.
 */
#include "platform/window/key_names.h"

namespace savia {

std::string engineKeyName(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
  // Top-row digits only: keypad digits have other codes and get the empty name.
  if (key >= SDLK_0 && key <= SDLK_9) return "Alpha" + std::string(1, static_cast<char>('0' + (key - SDLK_0)));
  // SDLK_F5 is offset 4, giving "F5"; F13 and up end in the default.
  if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(1 + (key - SDLK_F1));
  switch (key) {
    case SDLK_SPACE: return "Space";
    case SDLK_TAB: return "Tab";
    case SDLK_ESCAPE: return "Escape";
    // Both Enter keys share one name, so the name can't tell them apart.
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "Return";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_DELETE: return "Delete";
    case SDLK_UP: return "UpArrow";
    case SDLK_DOWN: return "DownArrow";
    case SDLK_LEFT: return "LeftArrow";
    case SDLK_RIGHT: return "RightArrow";
    case SDLK_LSHIFT: return "LeftShift";
    case SDLK_RSHIFT: return "RightShift";
    case SDLK_LCTRL: return "LeftControl";
    case SDLK_RCTRL: return "RightControl";
    case SDLK_LALT: return "LeftAlt";
    case SDLK_RALT: return "RightAlt";
    default: return {};
  }
}

}  // namespace savia
