#pragma once

#include "main/ui/hud/Hud_InOutControl.h"

namespace game {

class Hud_CounterItem;

// The ammunition panel of the eldest child's inhaler: the shots left,
// shown while she is the active child and carries the inhaler, and while
// the game is paused for a menu.
//
// Settled here:
// - the inventory's "inhaler" is tested in update only: flyOff refuses
//   only a flight in the direction already taken, so the panel moves
//   exactly when update asks it to;
// - without a squad the active index is 0 and there is no active child, so
//   the panel stays off.
class HUD_Gun : public Hud_InOutControl {
public:
    static constexpr const char* kPath = "menus/hud/fx_hud_ammo";
    static constexpr const char* kInhaler = "inhaler";
    static constexpr int kEldest = 2;

    HUD_Gun() { m_direction = MENUITEM_FLY_MINUS; }
    ~HUD_Gun() override { unloadMenuItems(); }

    bool readyToTransition() override;
    void flyOff(MenuItemDirection direction) override;
    void setPopIn(float seconds) override;
    void update() override;
    void setFlyOff() override;
    virtual void loadMenuItems();
    virtual void unloadMenuItems();
    virtual bool updateFlyOnDone();
    virtual void init() { loadMenuItems(); }

    void render();
    void setAmmoType(int type);
    void setAmmoCount(int count);
    Hud_CounterItem* getAmmoItem() const { return m_ammoItem; }

    // Whether the active child carries the named invention (false without one).
    static bool activeChildCarries(const char* invention);

private:
    int m_flyOnDone = 0;
    Hud_CounterItem* m_ammoItem = nullptr;
};

}  // namespace game
