#pragma once

#include "main/ui/hud/Hud_InOutControl.h"

namespace game {

class Hud_CounterItem;

// The counting mission's panel: how many of the counted thing are still
// missing, beside its picture.
class HUD_ItemCounter : public Hud_InOutControl {
public:
    static constexpr const char* kPath = "menus/hud/fx_hud_items";
    static constexpr const char* kTextureNode = "Menu_texture_nodeShape";

    HUD_ItemCounter() { m_direction = MENUITEM_FLY_MINUS; }
    ~HUD_ItemCounter() override { unloadMenuItems(); }

    void flyOff(MenuItemDirection direction) override;
    void update() override;
    virtual void loadMenuItems();
    virtual void unloadMenuItems();
    virtual bool updateFlyOnDone();
    virtual void init() { loadMenuItems(); }

    void render();
    void swapTexture(const char* path);
    void swapItem(int n);
    // remaining = needed - collected; the item shows it when 0 or more.
    void setItemCount(int collected);
    void setNeeded(int needed) { m_needed = needed; }
    int getNeeded() const { return m_needed; }
    int getRemaining() const { return m_remaining; }
    Hud_CounterItem* getCounterItem() const { return m_counterItem; }

private:
    int m_flyOnDone = 0;
    int m_needed = 0;
    int m_remaining = 0;
    Hud_CounterItem* m_counterItem = nullptr;
};

}  // namespace game
