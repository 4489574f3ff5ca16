#pragma once

namespace game {

// The in-game heads-up display. What the shell needs of it so far: whether
// there is one, refreshing its health hearts from the globals, and the
// portrait of the active child.
class InGame_HUD {
public:
    static void make_Hud();
    static void delete_Hud();
    // Null while there is none.
    static InGame_HUD* getGlobalInGameHUD();

    void updateHearts();
    // The character panel shows the portrait of the squad slot.
    void swapCharacter(int playerIndex) { portrait = playerIndex; }
    int getPortrait() const { return portrait; }

    // The health and maximum the hearts show.
    float heartsHealth = 0.0f;
    float heartsMaximum = 0.0f;
    // The squad slot whose portrait shows; -1 before the first switch.
    int portrait = -1;
};

}  // namespace game
