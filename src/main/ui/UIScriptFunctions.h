#pragma once

struct lua_State;

namespace game {

// The script functions of the HUD's screen quads, each doing nothing (after
// a printed warning where an argument is wrong) while no in-game HUD exists:
//   layout_ui()                  lays the `ui` table out anew as the HUD's
//                                script-laid-out elements (hidden); returns
//                                how many there are
//   show_ui_element(name [, on]) shows (on absent or true) or hides the
//                                element of that name
//   player_select(on)            slides the player-select and inventory
//                                overlay of the running level in (made
//                                first when missing) or out
void registerUIScriptFunctions(lua_State* L);

}  // namespace game
