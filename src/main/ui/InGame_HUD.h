#pragma once

#include "elem/bent/core/Scheduler.h"
#include "main/shell/HudNotices.h"

namespace mud {
class ConfigTable;
}

namespace game {

class BobbleHeadMeter;
class HUD;
class HUD_Character;
class HUD_Gun;
class HUD_HealthItem;
class HUD_Invention;
class HUD_ItemCounter;
class HUD_List;
class HUD_Timer;
class HUD_Token;
class LUI;
class MenuItemHUD;

// The in-game heads-up display: one task on the menu scheduler (bucket 3)
// that owns the HUD panels, updates them each frame and draws their text.
// The panels are effect-graph items in the interface cell, which the game
// level draws with an orthographic camera after the scene. At most one
// exists; everything reaches it through getGlobalInGameHUD, null while
// there is none.
//
// Settled here:
// - without a targeter the action code read each frame is 0;
// - setActionButton(10) treats a missing squad, child or invention as "not
//   carrying the inhaler bag";
// - itemcounter_update reads the remaining count before it ends the
//   mission and touches no panel after that, so the chain it sets off
//   (the mission's end, "ratcounter" := 0, itemcounter_update(0)) finds
//   the panel already gone;
// - "time_mission_remain" is held within 0..5999 whole seconds before it
//   becomes a clock;
// - the HUD also owns the ammunition panel (made once the inventory holds
//   the inhaler, flown with the mission panels, its count set by
//   updateAmmo), and, when a level asks for them, a script-laid-out HUD
//   and the player-select overlay: it updates them each frame, the overlay
//   follows swapCharacter and slides out and in with seriousFlyOff and
//   seriousFlyOn, and both go with the HUD.
class InGame_HUD : public bent::Task, public HudNotices {
public:
    static constexpr int kBucket = 3;
    static constexpr float kTokenPopSeconds = 2.0f;
    static constexpr const char* kBoatMeterPath = "menus/leech_game/fx_hud_boat_meter";

    static void make_Hud();
    static void init_Hud();
    static void delete_Hud();
    static InGame_HUD* getGlobalInGameHUD();

    InGame_HUD();
    ~InGame_HUD() override;
    InGame_HUD(const InGame_HUD&) = delete;
    InGame_HUD& operator=(const InGame_HUD&) = delete;
    void updateTask() override;

    void init();

    // Panels flying.
    void flyoff();
    void flyon();
    void popon(float seconds);
    void seriousFlyOff();
    void seriousFlyOn();
    bool isIdle();
    void setFlyInReady();

    // Character panel.
    void swapCharacter(int playerIndex) override;
    void setActionButton(int code);
    // Reads the targeter's code; the platform (9) and attack (11) codes
    // leave the button as it was.
    void updateActionButton() override;
    void actionButtonClick() override;
    void updateHearts();
    void showBossHealth(bool show, float health, float maximum);
    void updateBossHealth(float health, bool slide);
    // The inhaler family's calls: the ammunition panel follows the carried
    // invention by itself, and shows the count it is given.
    void bringOutWeapon() override {}
    void releaseWeapon() override {}
    void updateAmmo(int count) override;

    void setToken(int count) override;

    // Checklist missions.
    void start_Ingredient_Mission(mud::ConfigTable& table, const char* name);
    void updateHudIngredient(const char* componentName);
    void stop_Ingredient_Mission();
    void start_Invention_Mission(mud::ConfigTable& table, const char* name);
    void updateHudInvention(const char* componentName);
    void stop_Invention_Mission();
    void flyInInvention();
    void flyOffInvention();

    // Item counter.
    void itemcounter_init(const char* texturePath, const char* name, int needed);
    void itemcounter_update(int count) override;
    void itemcounter_stop();

    // Mission clock.
    void startTimerMission(int seconds);
    void pauseTimerMission();
    void resumeTimerMission();
    void stopTimerMission();

    // Minigame meters.
    void makeBoatMeter();
    void killBoatMeter();
    HUD_HealthItem* makeFakeHealthMeter(const char* effectPath);
    void killFakeHealthMeter();
    BobbleHeadMeter* makeBobbleHeadMeter();
    void killBobbleHeadMeter();

    // The script-laid-out HUD (made when missing), laid out from the `ui`
    // table anew.
    LUI* layoutScriptHud();
    void killScriptHud();
    // The player-select overlay for the level (made when missing).
    HUD* makeOverlay(const char* levelName);
    void killOverlay();

    // Draws the panels' text (2D transform set up by the level).
    void render();

    HUD_Character* getCharacter() const { return m_character; }
    HUD_List* getIngredientList() const { return m_ingredientList; }
    HUD_Invention* getInventionList() const { return m_inventionList; }
    HUD_Timer* getTimer() const { return m_timer; }
    HUD_ItemCounter* getItemCounter() const { return m_itemCounter; }
    HUD_Token* getToken() const { return m_token; }
    HUD_Gun* getGun() const { return m_gun; }
    BobbleHeadMeter* getBobbleHeadMeter() const { return m_bobbleHeadMeter; }
    LUI* getScriptHud() const { return m_scriptHud; }
    HUD* getOverlay() const { return m_overlay; }
    MenuItemHUD* getBoatMeter() const { return m_boatMeter; }
    HUD_HealthItem* getFakeHealthMeter() const { return m_fakeHealthMeter; }
    // The child the portrait shows; -1 before the character panel exists.
    int getPortrait() const;
    // True while the token panel is off its rest (flying, popped in).
    bool tokenShown() const;

    static InGame_HUD* g_ingameHUD;

private:
    void updateTimer();
    void updateGun();

    HUD_Character* m_character = nullptr;
    HUD_List* m_ingredientList = nullptr;
    HUD_Invention* m_inventionList = nullptr;
    HUD_Timer* m_timer = nullptr;
    HUD_ItemCounter* m_itemCounter = nullptr;
    HUD_Token* m_token = nullptr;
    HUD_Gun* m_gun = nullptr;
    MenuItemHUD* m_boatMeter = nullptr;
    BobbleHeadMeter* m_bobbleHeadMeter = nullptr;
    HUD_HealthItem* m_fakeHealthMeter = nullptr;
    LUI* m_scriptHud = nullptr;
    HUD* m_overlay = nullptr;

public:
    // The code last shown on the action button (an ActionCode).
    int actionButtonCode = 0;
};

// Lets the menu minigames fly the display off and on and hold its clock,
// and the bosses' fights show their health in its boss meter; gameInit
// calls it once.
void registerMiniGameHudHooks();

}  // namespace game
