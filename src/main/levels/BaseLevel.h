#pragma once

#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "main/levels/LevelMenuStack.h"
#include "main/services/SaveGameLevel.h"
#include "main/ui/CheatHandler.h"

namespace bent {
class BitPacker;
class BitUnpacker;
}  // namespace bent

namespace mud {
class EffectGraph;
}

namespace game {

class GameLevel;
class MenuTask;
class UIQuad;

// Base of every level: a task on the game scheduler that the game loop
// creates through the LevelType factories and drives directly. It holds the
// level's menu stack, decides each tick whether the game is paused, runs the
// game scheduler, draws the overlays that lie over every level and posts
// level switches.
class BaseLevel : public bent::Task, public SaveGameLevel {
public:
    explicit BaseLevel(const char* name);
    ~BaseLevel() override;

    // The running level; null before the first start and during a switch.
    static BaseLevel* activeLevel;

    void updateTask() override;
    virtual bool hasNodegraph() { return true; }
    virtual bool wantGamePaused();
    // Counts the controller-pause countdown down on every call.
    virtual bool wantControllerPaused();
    // Replaces the live input of the selected controller by its injected
    // input. A button without an injected value that is held is taken
    // (acknowledged), so no press leaks out of a pause as a new one.
    virtual void handleControllerPause();
    virtual bool isMenuPresent() { return m_menus.present(); }
    virtual void onCoverOpen() {}
    void load(bent::BitUnpacker* unpacker) override;
    virtual void start(const char* locator, bool restart);
    virtual void runScheduler(int ticks);
    virtual void render(float dt) = 0;
    virtual void onBeforeUpdate() {}
    virtual void onFirstRender();
    virtual void onFinalRender();
    virtual void onLevelSwitchPending(const char* level, const char* locator);
    void save(bent::BitPacker* packer) override;
    virtual void unload();
    virtual void setupViewport();
    virtual GameLevel* isGameLevel() { return nullptr; }
    virtual BaseLevel* isRatLevel() { return nullptr; }
    virtual BaseLevel* isBobbleHeadGameLevel() { return nullptr; }
    virtual void switchStreamingMusic(const char* theme);
    void playDefaultMusic() override;
    virtual bool shouldCheckControllerState() { return false; }
    virtual void recordingUpdate() {}
    virtual void signalLevelSwitch(const char* level, const char* locator);
    virtual void reloadCurrentLevel(int clearData);

    // What the save game sees of the level.
    bool isGameLevel() const override {
        return const_cast<BaseLevel*>(this)->isGameLevel() != nullptr;
    }
    const char* getLevelName() const override { return m_name; }
    // A null menu is ignored; otherwise it becomes the top.
    void pushNewMenu(MenuTask* menu) override;

    MenuTask* getActiveMenu() const { return m_menus.active(); }
    bool isCheatMenuUp() const { return m_cheatHandler.cheatingActive(); }
    CheatHandler& getCheatHandler() { return m_cheatHandler; }
    // The levels entry's puzzlepiecetype, an integer; 0 by default.
    int puzzleType() const;
    // Parks the live effect graphs (true) or deletes the live ones and brings
    // the parked ones back (false). Counted, so that menus may nest: each
    // true parks what is live then as one layer, each false undoes the last
    // true only; a false with nothing frozen does nothing.
    void SetFreezeFrame(bool freeze);
    bool isFrozen() const { return m_frozen != 0; }
    int freezeCount() const { return m_frozen; }
    void initGameStates();
    void setupOrthoTransform();
    void drawSafeZones();
    static void clearDynamicGamestates();
    static void SetGamestateOnce(const char* name, float value);
    static void SetGamestateAlways(const char* name, float value);

    const char* getName() const { return m_name; }
    const char* getMusicTheme() const { return m_musicTheme; }
    int getControllerPauseCountdown() const { return m_controllerPauseCountdown; }
    void setControllerPauseCountdown(int ticks) { m_controllerPauseCountdown = ticks; }
    bool isSwitchPending() const { return m_switchPending != 0; }
    size_t parkedGraphCount() const { return m_parkedGraphs.size(); }

    // The cut-scene flag of the script functions that begin and end one.
    int m_cutScene = 0;

protected:
    // The levels entry's field as a string, or def.
    const char* entryString(const char* key, const char* def) const;
    float entryFloat(const char* key, float def) const;
    bool entryBool(const char* key, bool def) const;
    // Fades out to black over the seconds.
    static void fadeOut(float seconds);
    static bool fadeComplete();

    char m_name[LevelSwitchRequest::kNameSize];
    char m_musicTheme[LevelSwitchRequest::kNameSize];
    LevelMenuStack m_menus;
    std::vector<mud::EffectGraph*> m_parkedGraphs;
    // Where each freeze's layer starts in m_parkedGraphs.
    std::vector<size_t> m_parkedLayers;
    CheatHandler m_cheatHandler;
    UIQuad* m_diskIcon;
    float m_nearClip = 0.25f;
    float m_farClip = 10000.0f;
    int m_switchPending = 0;
    int m_faderOut = 0;
    int m_frozen = 0;
    int m_controllerPauseCountdown = 0;

private:
    void deleteParkedGraphs();
};

// Gives the menus what they ask of the running level (its top menu, its
// menu stack, its cheat tools); called once at start-up.
void registerMenuLevelHooks();

// Makes a level object by its name.
using LevelFactory = BaseLevel* (*)(const char* name);

}  // namespace game
