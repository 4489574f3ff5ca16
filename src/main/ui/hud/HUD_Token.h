#pragma once

#include "main/ui/hud/Hud_InOutControl.h"

namespace game {

class HUD_TokenItem;

// The level's collected puzzle tokens, popped in when one is collected. A
// level without a puzzle type has a panel with no item, which never moves.
//
// Settled here: only puzzle types 1 to 5 (one per saved value) get an
// item; any other type acts as 0, with a debug message.
class HUD_Token : public Hud_InOutControl {
public:
    static constexpr const char* kPath = "menus/hud/fx_hud_token";
    static constexpr const char* kTextureNode = "Menu_texture_nodeShape";
    static constexpr int kPuzzleTypes = 5;

    HUD_Token() { m_direction = MENUITEM_FLY_MINUS; }
    ~HUD_Token() override { unloadMenuItems(); }

    void beginSpecial() override;
    void specialSequenceUpdate() override;
    bool isSpecialActionDone() override;
    void update() override;
    virtual void loadMenuItems();
    virtual void unloadMenuItems();
    virtual void init();

    void render();
    void setToken(int count);
    int getTokenCount() const { return m_tokenCount; }
    HUD_TokenItem* getTokenItem() const { return m_tokenItem; }
    bool isVisible() const { return m_visible != 0; }

private:
    int m_tokenCount = 0;
    HUD_TokenItem* m_tokenItem = nullptr;
    int m_visible = 1;
};

}  // namespace game
