#pragma once
// A screen or panel that the keyboard and a game controller can work: while
// it is the top screen (the front-most one that is on show, takes input and
// has a button that takes presses), the navigation actions move a visible
// focus between its buttons in reading order, the press action presses the
// focused one and the back action presses `backButton`. Mark the menu's
// screens and the game's panels, not the heads-up display: its buttons are
// pressed by their own actions (Button::pressAction).
//
// While a screen is on top, the other input actions press only the buttons
// on it, so a key that also means something in play (Return is the action
// button too) cannot reach the game behind a panel. The pointer path is not
// changed by any of this.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Button;

class UiScreen : public Component {
 public:
  // Pressed by the back action (Escape, B); null: the screen has none.
  Ref<Button> backButton;
};

}  // namespace engine
