#pragma once

namespace game {

// The in-game heads-up display. What the shell, the inventions and the
// squad need of it so far: whether there is one, its health hearts from the
// globals, the values its action button, item counter and token panel show,
// and the portrait of the active child.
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
    // The action button shows the targeter's code, except the platform
    // (9) and attack (11) codes, which leave it as it was.
    void updateActionButton();
    // The button's pressed animation.
    void actionButtonClick() { ++actionClicks; }
    void itemcounter_update(int count) { itemCount = count; }
    // Shows the count on the token panel, popped in for two seconds.
    void setToken(int count);
    // The inhaler family's calls, which show nothing.
    void bringOutWeapon() {}
    void releaseWeapon() {}
    void updateAmmo(int) {}
    // The character panel shows the portrait of the squad slot.
    void swapCharacter(int playerIndex) { portrait = playerIndex; }
    int getPortrait() const { return portrait; }

    // The health and maximum the hearts show.
    float heartsHealth = 0.0f;
    float heartsMaximum = 0.0f;
    int actionButtonCode = 0;
    int actionClicks = 0;
    int itemCount = 0;
    int tokenCount = 0;
    float tokenSeconds = 0.0f;
    // The squad slot whose portrait shows; -1 before the first switch.
    int portrait = -1;
};

}  // namespace game
