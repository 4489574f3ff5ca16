#pragma once

namespace game {

// The in-game heads-up display. What the shell needs of it so far: whether
// there is one, and refreshing its health hearts from the globals.
class InGame_HUD {
public:
    static void make_Hud();
    static void delete_Hud();
    // Null while there is none.
    static InGame_HUD* getGlobalInGameHUD();

    void updateHearts();
    // Draws the display's own text over its cell. Its panels (effect-graph
    // items in the heads-up cell) are not built, so there is none yet.
    void render();

    // The health and maximum the hearts show.
    float heartsHealth = 0.0f;
    float heartsMaximum = 0.0f;
};

}  // namespace game
