#pragma once

namespace bent {
struct ControllerState;
}

namespace game {
namespace elders {

// A game-state value or shared value by name; 0 when missing or not a
// finite number.
float valueOf(const char* name);
// A press not yet acknowledged (value above 0); the test itself
// acknowledges nothing.
bool newlyPressed(const bent::ControllerState* p, int button);
// Sets the button's acknowledged flag to whether it is held.
void acknowledgeHeld(bent::ControllerState* p, int button);

}  // namespace elders
}  // namespace game
