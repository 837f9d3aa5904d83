#pragma once
// The QA console's commands that know the game (README.md lists them):
//   state      what is on screen and in the engine, and every preference
//   aim NAME   turns the view with the look stick until the probe offers NAME
//   walk NAME  walks to NAME on the move stick along the navigation mesh
// They drive the same controls as the autoplay (app/autoplay/).
namespace app {

void RegisterGameCommands();

}  // namespace app
