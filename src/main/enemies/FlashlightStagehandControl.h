#pragma once

#include <cstdint>

#include "elem/mud/world/Message.h"
#include "main/critters/AIMission.h"
#include "main/critters/CritterAnimIds.h"
#include "main/enemies/HenchmenControl.h"

namespace game {

class AIDispatch;
class Critter;

// The stagehands: henchmen that walk a beat and chase the child.
// "stagehand_patrol PATH" is the plain one; "flashlight_patrol [PATH]"
// carries a flashlight, looks about at each end of its beat before
// turning back, falls to a single hit (which knocks the flashlight out of
// its hand) and stands caught, facing the child, once a light has caught
// the child. Both answer to "stagehand_message".
//
// Settled here:
// - A null or empty path name for "stagehand_patrol" starts nothing.
// - A stagehand already standing caught ignores further reports of the
//   child in a light: one caught mission (and one thread) per stagehand.
class FlashlightStagehandControl : public HenchmenControl {
public:
    static constexpr const char* kFlashlight = "flashlight";
    FlashlightStagehandControl(mud::AIPath* path, Critter* critter)
        : HenchmenControl(path, critter) {}
    bent::DispatchResult update() override;
};

class FlashlightPatrolIdleMission : public AIMission {
public:
    static constexpr int kStandAnim = anims::IDLE_4;
    static constexpr int kLookAnim = anims::IDLE_2;
    static constexpr int kTurnAnim = anims::TURN;
    explicit FlashlightPatrolIdleMission(HenchmenControl* c) : control(c) {}
    bent::DispatchResult update() override;

    int32_t step = 0;
    bent::WeakPtr<HenchmenControl> control;
};

class FlashlightSeesPlayerMission : public AIMission {
public:
    static constexpr int kCaughtAnim = anims::CAUGHT;
    explicit FlashlightSeesPlayerMission(Critter* critter);
    ~FlashlightSeesPlayerMission() override;
    bent::DispatchResult update() override;
    // Whether a caught mission runs on the critter.
    static bool isCaught(const Critter* critter);

    int32_t step = 0;
    uint32_t critterId = 0;
};

void setupStageHand(AIDispatch* dispatch, const char* args);
void setupFlashLightStageHand(AIDispatch* dispatch, const char* args);
void flashlightPatrolIdleMission(AIDispatch* dispatch, HenchmenControl* control);
void flashlightSeesPlayerMission(AIDispatch* dispatch);
void stagehandMessageHandler(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
