#pragma once
// When the desktop mouse is captured for looking around: while the player
// plays, never over menus or the pause screen. The rule needs no game code:
// the pointer is captured while a look pad (the touch area that turns the
// view) can be reached, that is, some LookPad is active and interactable
// and a pointer at its centre or near one of its corners would land on it.
// A pause panel or menu that blocks pointers over it, or switching it off,
// lets the pointer go. The platform layer applies the rule each frame
// (PlatformSystem), from what was last drawn; Escape lets the pointer go
// until the next click in the window.
namespace engine {

class UiSystem;

bool PointerCaptureWanted(const UiSystem& ui);

}  // namespace engine
