#pragma once

#include "elem/resdata/CellSet.h"
#include "main/menu/MenuItem.h"

namespace game {

class HUD_ActionItem;
class HUD_BGItem;
class HUD_CharacterIconItem;
class HUD_HealthItem;

// The panel of the child the player controls: portrait, main frame, action
// button and health meter, and the boss meter that boss fights show. Every
// item plays in the interface cell and is loaded flying in (direction 4).
//
// Settled here:
// - without a squad controller the portrait shows child 0;
// - setHealth ignores a health that is negative or not a number.
class HUD_Character {
public:
    static constexpr const char* kPortraitPath = "menus/hud/fx_hud_portrait";
    static constexpr const char* kMainFramePath = "menus/hud/fx_hud_mainframe";
    static constexpr const char* kHealthPath = "menus/hud/fx_hud_misery_meter";
    static constexpr const char* kActionPath = "menus/hud/fx_hud_actionbutton";
    static constexpr const char* kBossMeterPath = "menus/hud/fx_hud_boss_meter";
    static constexpr unsigned kPathSize = 260;

    HUD_Character();
    virtual ~HUD_Character();
    HUD_Character(const HUD_Character&) = delete;
    HUD_Character& operator=(const HUD_Character&) = delete;

    virtual void loadMenuItems();
    virtual void unloadMenuItems();
    virtual bool readyToTransition();
    virtual void flyOff(MenuItemDirection direction);
    virtual bool updateFlyOnDone();
    virtual void init() { loadMenuItems(); }
    virtual void cleanup() { unloadMenuItems(); }
    virtual void update();

    void render() {}
    void realFlyOff();
    void realFlyOn();
    void setFlyOff();
    void setFlyOn();
    void swapCharacter(int index);
    void setActionButton(int code);
    void actionButtonClick();
    void setHealth(float health);
    void showBossHealth(bool show, float health, float maximum);
    void updateBossHealth(float health, bool slide);
    // The boss fights write it before showBossHealth; cut to 259 characters.
    void setBossMeterPath(const char* path);

    int getActivePlayerIndex() const { return m_activePlayerIndex; }
    float getHealth() const { return m_health; }
    HUD_CharacterIconItem* getPortrait() const { return m_portrait; }
    HUD_BGItem* getMainFrame() const { return m_mainFrame; }
    HUD_HealthItem* getHealthMeter() const { return m_healthMeter; }
    HUD_HealthItem* getBossMeter() const { return m_bossMeter; }
    HUD_ActionItem* getActionButton() const { return m_actionButton; }

private:
    void flyAll(MenuItemDirection direction);

    int m_flyOnDone = 0;
    int m_activePlayerIndex = 0;
    float m_health = 0.0f;
    HUD_CharacterIconItem* m_portrait = nullptr;
    HUD_BGItem* m_mainFrame = nullptr;
    HUD_HealthItem* m_healthMeter = nullptr;
    HUD_HealthItem* m_bossMeter = nullptr;
    HUD_ActionItem* m_actionButton = nullptr;
    char m_bossMeterPath[kPathSize];
};

// The interface cell's identifier, in which every HUD item plays (invalid
// before the level has made its special cells).
twig::CellID hudCell();

}  // namespace game
