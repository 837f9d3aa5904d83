#pragma once
// The names input bindings and injected events use for keys, gamepad buttons
// and axes and mouse buttons, and the numbers the input model keeps them as.
// They are SDL's: scancode names ("W", "Left Shift", "Space"), game
// controller names ("a", "start", "leftx", "righttrigger") and SDL's mouse
// button numbers under "left", "middle", "right", "x1", "x2". This is the
// one place the input model meets SDL; a platform without SDL gives these
// functions its own tables.
#include <string_view>

namespace engine::input_names {

inline constexpr int kNoKey = 0;
// Gamepad axes: left stick x, y; right stick x, y; left and right trigger.
inline constexpr int kPadAxes = 6;

int Key(std::string_view name);          // kNoKey when no key has that name
int PadButton(std::string_view name);    // -1 when unknown
int PadAxis(std::string_view name);      // 0 .. kPadAxes - 1, or -1 when unknown
int MouseButton(std::string_view name);  // -1 when unknown
// The name of a mouse button number, or null.
const char* MouseButtonName(int button);
bool IsPadTrigger(int axis);
// The axis of a stick (0 left, 1 right) along x (0) or y (1).
int StickAxis(int stick, int along);

}  // namespace engine::input_names
