/*
 * Turns the names of keys, pad buttons, pad axes and mouse buttons into SDL's numbers, through
 * SDL's own lookups except for mouse buttons, which go both ways through a small local table.
 */
#include "engine/platform/InputNames.h"

#include <SDL.h>

#include <string>
#include <utility>

namespace engine::input_names {
namespace {

// The header states these numbers without including SDL; a mismatch stops the build here.
static_assert(SDL_CONTROLLER_AXIS_MAX == kPadAxes);
static_assert(SDL_SCANCODE_UNKNOWN == kNoKey);

// SDL has numbers for mouse buttons but no names.
constexpr std::pair<std::string_view, int> kMouseButtons[] = {
    {"left", SDL_BUTTON_LEFT}, {"middle", SDL_BUTTON_MIDDLE}, {"right", SDL_BUTTON_RIGHT},
    {"x1", SDL_BUTTON_X1},     {"x2", SDL_BUTTON_X2},
};

}  // namespace

// The view is copied into a string because SDL needs a terminating zero, which a string_view does
// not promise.
int Key(std::string_view name) { return SDL_GetScancodeFromName(std::string(name).c_str()); }

int PadButton(std::string_view name) { return SDL_GameControllerGetButtonFromString(std::string(name).c_str()); }

int PadAxis(std::string_view name) { return SDL_GameControllerGetAxisFromString(std::string(name).c_str()); }

int MouseButton(std::string_view name) {
  for (const auto& [n, code] : kMouseButtons)
    if (n == name) return code;
  return -1;
}

const char* MouseButtonName(int button) {
  // data() serves as a C string only because the table's views cover whole literals.
  for (const auto& [n, code] : kMouseButtons)
    if (code == button) return n.data();
  return nullptr;
}

bool IsPadTrigger(int axis) {
  return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

int StickAxis(int stick, int along) {
  if (stick == 0) return along == 0 ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY;
  return along == 0 ? SDL_CONTROLLER_AXIS_RIGHTX : SDL_CONTROLLER_AXIS_RIGHTY;
}

}  // namespace engine::input_names
