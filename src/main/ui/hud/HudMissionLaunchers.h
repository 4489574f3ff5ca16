#pragma once

#include "elem/mud/nodes/GameStateVar.h"

namespace game {

// Level scripts start and end the HUD's missions by writing game states;
// listeners on them drive the in-game HUD:
//   "timer_mission_launcher" = s   "time_mission_remain" := s; s < 0 stops
//                                  the clock, s > 0 starts one
//   "icounter_mission_launcher" = n  "globalItemCounterItem" := n; 0 ends
//                                  the counting mission, else starts "mission%d"
//   "ratcounter" = c               c >= 0: the counter's collected count
//   "invention_mission_launcher" = n  "globalInventionType" := n; starts
//                                  "Invention%d", then pops the panels in
//   "item_mission_launcher" = n    "globalItemType" := n; starts "Item%d"
// Mission contents come from the script tables "item_mission_launcher",
// "invention_mission_launcher" and "icounter_mission_launcher". The
// "global" values are saved with the game, so the HUD's init restarts the
// missions that still run.
//
// Settled here:
// - a value that is not a finite number acts as 0, and values are held
//   within the int range before they are truncated;
// - mission numbers below 0 start nothing;
// - names are cut to 39 bytes and texture paths to 99, on a character
//   boundary;
// - missions are blocked only while a revisited level or a bonus item runs
//   (page markers 1 and 2); a marker left at 3 (reopen the extras) does not
//   block them, so no flow that forgets to clear it loses its missions.
class TimerLauncherGameState : public mud::GameStateVar {
public:
    using mud::GameStateVar::GameStateVar;
    void sharedValueChanged() override;
    TimerLauncherGameState& operator=(float v);
};

class ICounterLauncherGameState : public mud::GameStateVar {
public:
    using mud::GameStateVar::GameStateVar;
    void sharedValueChanged() override;
};

class RatCounterGameState : public mud::GameStateVar {
public:
    using mud::GameStateVar::GameStateVar;
    void sharedValueChanged() override;
};

class InventionLauncherGameState : public mud::GameStateVar {
public:
    using mud::GameStateVar::GameStateVar;
    void sharedValueChanged() override;
};

class ItemLauncherGameState : public mud::GameStateVar {
public:
    using mud::GameStateVar::GameStateVar;
    void sharedValueChanged() override;
};

class Item_Mission_Launcher {
public:
    static Item_Mission_Launcher* getGlobalItem_Mission();
    void set(int missionNumber);
};

class Invention_Mission_Launcher {
public:
    static Invention_Mission_Launcher* getGlobalInvention_Mission();
    void set(int missionNumber);
};

class ICounter_Mission_Launcher {
public:
    static constexpr unsigned kNameSize = 40;
    static constexpr unsigned kTextureSize = 100;
    static constexpr const char* kDefaultTexture = "menus/hud_textures/grey.tif";
    static ICounter_Mission_Launcher* getGlobalICounter_Mission();
    void set(int missionNumber);
};

// The launcher and companion game states, made once with the value 0 (the
// first call makes them; later calls do nothing).
void initHudMissionLaunchers();
// Reads the five launcher states, which binds each to its shared value
// again after a reset of the game state.
void touchHudMissionLaunchers();
// While a revisited level or a bonus item runs.
bool hudMissionsBlocked();
// A game-state value as an int: not finite is 0, held within the int range.
int gameStateInt(float v);
// Copies at most size - 1 bytes, never cutting a UTF-8 character.
void copyBounded(char* to, unsigned size, const char* from);

}  // namespace game
