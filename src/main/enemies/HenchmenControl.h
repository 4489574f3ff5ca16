#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/AIPath.h"
#include "main/critters/AIMission.h"
#include "main/critters/CritterAnimIds.h"

namespace bent {
class DispatchThread;
}

namespace game {

class AIDispatch;
class Critter;

// The controller frame of the enemy kinds: at the bottom of a thread of
// the critter's dispatch it sends the critter on patrol (walk and idle
// missions on a thread of their own), looks for the active child each
// tick by sight or alert, hands over to a pluggable attack mission, and
// after it brings the critter back to its patrol. Tuning from the
// species' table, read once here: "detectDistance" (10), "detectAngle"
// (degrees), "attackTurnSpeed" (-1: the species' turnSpeed),
// "turnOnDetect" (true).
//
// Settled here:
// - The current point is kept within 0 .. n-1 for a path of n points, so
//   stepping back from point 0 gives n-1 on any path, a level's named
//   path included; getCurrentPos answers the critter's position for an
//   empty path (or none).
// - Only the patrol thread the control made is deleted on detection, not
//   every newer thread (an animation or reaction thread spawned later
//   lives on). The patrol missions hold a weak link to the control and pop
//   once it is gone; the control's destructor also deletes its patrol
//   thread unless that thread is the one running.
// - A "detectAngle" that is not finite is blind, as 0 is.
// - The path is held weakly: its level node may go first. A path named
//   but not yet registered (the level's nodes still starting) is looked
//   for on each tick of the patrol, kPathLookups times, and the patrol
//   starts again on it; still missing, it is reported once by name and
//   the critter idles.
class HenchmenControl : public AIMission, public bent::Weakable {
public:
    enum PatrolState { START = 0, PATROL = 1, DETECTED = 2, ATTACK = 3, RETURN = 4 };
    using PatrolFactory = void (*)(AIDispatch* dispatch, HenchmenControl* control);
    using AttackFactory = void (*)(AIDispatch* dispatch);
    static constexpr int kWalkAnim = anims::WALK;
    static constexpr int kDetectAnim = anims::DETECT;
    // Ticks a named path is looked for before it is reported missing.
    static constexpr int kPathLookups = 30;

    HenchmenControl(mud::AIPath* path, Critter* critter);
    ~HenchmenControl() override;

    bent::DispatchResult update() override;
    bool handleException(const char* name) override;
    virtual bent::DispatchResult handleDetect();
    virtual bent::DispatchResult handleAttack();
    virtual bent::DispatchResult handleFindPath();
    virtual bool probeDetectOrlimonts();

    void setWalkMission(PatrolFactory f) { walkMission = f; }
    void setIdleMission(PatrolFactory f) { idleMission = f; }
    void setAttackMission(AttackFactory f) { attackMission = f; }
    void setState(PatrolState s) { state = s; }
    // -1 for a float takes the species' value.
    void setPatrolWalk(int anim, float speed, float animSpeed, float turnSpeed);
    // State 0's work: the walk (or idle) mission forked to a new thread.
    bent::DispatchThread* init();
    void startWalkMission();
    void startIdleMission();
    void startAttackMission();
    bool isWalkPathValid() const;
    bool isPlayerVisible() const;
    int numPoints() const;
    bent::Vec3f getPathPoint(int index) const;
    bent::Vec3f getCurrentPos() const;
    void setNearestPoint();
    void setNextPoint();
    void pickRandomDirection();
    void flipDirection() { walkingDirection = walkingDirection != 0 ? 0 : 1; }
    // A path named before its level node registered it: looked for again
    // as the patrol starts (a critter made as its level loads).
    void setPathName(const char* name);
    // The patrol thread made last, null once it is gone.
    bent::DispatchThread* getPatrolThread() const { return patrolThread.get(); }

    int32_t setupCounter = 0;
    bent::WeakPtr<mud::AIPath> patrolPath;
    int32_t currentPoint = 0;
    PatrolState state = START;
    float detectDistance;
    float detectHalfAngle;
    float attackTurnSpeed;
    bool turnOnDetect;
    PatrolFactory walkMission;
    PatrolFactory idleMission;
    AttackFactory attackMission = nullptr;
    int32_t walkingDirection = 1;
    int32_t walkAnim = kWalkAnim;
    float walkSpeed;
    float walkAnimSpeed;
    float walkTurnSpeed;
    int32_t walkFlag = 0;

private:
    void takePath(mud::AIPath* path);
    // True when the named path turned up and the patrol starts again.
    bool lookForPath();
    // Moves the frames pushed above the control to a new patrol thread.
    bent::DispatchThread* forkPatrol();
    void killPatrol();
    bent::WeakPtr<bent::DispatchThread> patrolThread;
    bent::FString<64> pathName;
    int32_t pathLookups = 0;
};

// Walks the critter back to the control's current point over the
// navigation mesh, then hands over to the control's idle mission.
class HenchmanFindPathMission : public AIMission {
public:
    explicit HenchmanFindPathMission(HenchmenControl* c) : control(c) {}
    bent::DispatchResult update() override;

    int32_t started = 0;
    bent::WeakPtr<HenchmenControl> control;
};

void henchmanFindPathMission(AIDispatch* dispatch, HenchmenControl* control);

// "henchman_patrol PATH": a henchmen control on the named AI path (none:
// it idles where it stands) with the melee attack.
void setupHenchmanPatrol(AIDispatch* dispatch, const char* args);

}  // namespace game
