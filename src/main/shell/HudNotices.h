#pragma once

namespace game {

// What play tells the heads-up display: tokens and items collected, the
// carried weapon and its ammunition, the action button, the child shown.
// The in-game display answers while it is made; with none, current() is
// null and the notice goes nowhere.
class HudNotices {
public:
    virtual void setToken(int count) = 0;
    virtual void itemcounter_update(int count) = 0;
    virtual void bringOutWeapon() = 0;
    virtual void releaseWeapon() = 0;
    virtual void updateAmmo(int count) = 0;
    virtual void updateActionButton() = 0;
    virtual void actionButtonClick() = 0;
    virtual void swapCharacter(int playerIndex) = 0;

    static HudNotices* current() { return s_current; }

protected:
    ~HudNotices() = default;
    // The display sets itself when made and clears itself when deleted.
    static void setCurrent(HudNotices* notices) { s_current = notices; }

private:
    static HudNotices* s_current;
};

}  // namespace game
