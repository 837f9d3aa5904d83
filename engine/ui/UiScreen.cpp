/*
 * Registers the screen component and its back button; UiSystem does the navigating and pressing.
 */
#include "engine/ui/UiScreen.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"

ENGINE_COMPONENT(engine::UiScreen, "UiScreen", engine::Component) {
  t.Field("backButton", &engine::UiScreen::backButton,
          "pressed by the back action (Escape, B); null: the screen has none");
}
