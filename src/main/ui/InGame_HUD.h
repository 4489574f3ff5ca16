#pragma once

#include "elem/bent/core/Scheduler.h"

namespace game {

// The in-game heads-up display: one task on the menu scheduler. Its panels
// are effect-graph items in the heads-up cell; the disc has none of those
// graphs, so what the display keeps here is what the panels would show:
// the hearts, the action button's code, the portrait, the item counter and
// the token panel's count, which pops in for two seconds when it changes.
// Of the panels only the counter and the token draw anything (their
// numbers); with no item graph to carry their locator, the numbers stand
// at fixed places near the top of the safe area.
class InGame_HUD : public bent::Task {
public:
    static constexpr int kBucket = 3;
    static constexpr float kTokenPopSeconds = 2.0f;

    // Makes the display when there is none (on the menu scheduler).
    static void make_Hud();
    // Runs init on the display when there is one.
    static void init_Hud();
    // Deletes the display when there is one; a second call does nothing.
    static void delete_Hud();
    // Null while there is none.
    static InGame_HUD* getGlobalInGameHUD();

    InGame_HUD();
    void updateTask() override;

    // The character panel takes the active child and the hearts; the token
    // panel, on a level with a puzzle type, takes that type's count.
    void init();
    void updateHearts();
    // Draws the counter's and the token panel's numbers (2D transform set).
    void render();
    // The action button shows the targeter's code, except the platform
    // (9) and attack (11) codes, which leave it as it was.
    void updateActionButton();
    // The button's pressed animation.
    void actionButtonClick() { ++actionClicks; }
    // The counter shows the count once a counting mission has made it.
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
    // True while the token panel is in view.
    bool tokenShown() const { return tokenPanel && tokenSeconds > 0.0f; }

    // The health and maximum the hearts show.
    float heartsHealth = 0.0f;
    float heartsMaximum = 0.0f;
    int actionButtonCode = 0;
    int actionClicks = 0;
    int itemCount = 0;
    // The counter panel exists only while a counting mission runs.
    bool itemCounter = false;
    // The token panel exists after init on a level with a puzzle type.
    bool tokenPanel = false;
    int tokenCount = 0;
    float tokenSeconds = 0.0f;
    // The squad slot whose portrait shows; -1 before the first switch.
    int portrait = -1;
};

}  // namespace game
