#pragma once

#include "elem/bent/data/FString.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Message.h"
#include "main/enemies/HenchmenAttackMission.h"
#include "main/enemies/HenchmenControl.h"
#include "main/enemies/HenchmenPatrolMissions.h"

namespace mud {
struct SimCollisionResult;
}

namespace game {

class AIDispatch;
class Critter;

// The swordsmen: henchmen that hold a weapon invention at "m_attach_r1",
// patrol a path ("sword_patrol PATH WEAPON") or guard the place they were
// made ("sword_idle WEAPON"), chase the child one unit further than other
// henchmen and swing one of three attacks whose hit zones hurt it. Their
// own handler, "swordmen_message", starts the hurt and defeat of
// SwordmenDefeatMission.h. "hearingDistance" (0: deaf).
//
// Settled here:
// - Home is the critter's position when its mission starts: a swordsman
//   made by a script has no generator, and a generator has no points.
// - The weapon's name is copied bounded to its field; a null argument
//   string starts nothing.
// - The control is the bottom frame, so it answers every condition; only
//   "hurt" sends it back to the start.
// - Damage amounts of 0 or less are ignored (no healing), and a noise
//   with no active child is not heard.
class SwordAIControl : public HenchmenControl {
public:
    static constexpr int kWeaponNameSize = 260;
    static constexpr const char* kWeaponNode = "m_attach_r1";

    SwordAIControl(mud::AIPath* path, Critter* critter, const char* weapon);
    bent::DispatchResult update() override;
    bool handleException(const char* name) override;

    bent::FString<kWeaponNameSize> weaponName;
    bent::Vec3f home;
};

// Guards home: walks back there when it is more than sqrt 3 away, else
// stands in "sword_idle".
class SwordmenIdleMission : public HenchmenPatrolIdleMission {
public:
    static constexpr float kHomeRadiusSquared = 3.0f;
    explicit SwordmenIdleMission(HenchmenControl* c) : HenchmenPatrolIdleMission(c, 1, RANDOM) {}
    bent::DispatchResult update() override;
};

// One "sword_idle_1" at each end of the beat, then the walk on.
class SwordmenPatrolIdleMission : public HenchmenPatrolIdleMission {
public:
    explicit SwordmenPatrolIdleMission(HenchmenControl* c)
        : HenchmenPatrolIdleMission(c, 1, RANDOM) {}
    bent::DispatchResult update() override;
};

class SwordmenChaseMission : public SmartHenchmenAttackMission {
public:
    // Zones of the weapon and the hand.
    static constexpr int kHandZone = 3;
    static constexpr int kBladeZones[3] = {9, 10, 11};
    static constexpr float kExtraReach = 1.0f;

    explicit SwordmenChaseMission(Critter* critter);
    bent::DispatchResult handleSwing() override;
    bent::DispatchResult handleBlocked() override;
};

void setupSwordManPatrol(AIDispatch* dispatch, const char* args);
void setupSwordManIdle(AIDispatch* dispatch, const char* args);
void swordmenIdleMission(AIDispatch* dispatch, HenchmenControl* control);
void swordmenPatrolIdleMission(AIDispatch* dispatch, HenchmenControl* control);
void spawnSwordAttackMission(AIDispatch* dispatch);
void swordmenMessageHandler(AIDispatch* dispatch, const mud::Message& message);
void swordmanHitzoneFunc(Critter* swordsman, int zone, mud::SimCollisionResult& hit);

}  // namespace game
