/*
 * Runs the hallway fight as a state machine. The setup function pushes a henchmen control whose
 * attack factory pushes the mission; from then on each update() first takes in a pending hit, then
 * publishes the camera value, then lets rule() advance the current state by the frame's time. Hits
 * arrive through a static flag that the message handler sets and the next update reads. Jumps are
 * made by warping along a straight line, while the run to the second stage goes through the
 * dispatch's movement. The hit flag and the camera state are shared by all fights, so the
 * constructor resets both.
 */
#include "main/bosses/HookHallway.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CellSet.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenControl.h"
#include "main/inventions/BouncingBarrel.h"
#include "platform/os/OS.h"

namespace game {

namespace {

constexpr int kBarrelEffectFlags = 3;
// Set by each constructor, so it points to the newest mission; it owns nothing.
QRMHallwayAttackMission* sLive = nullptr;
const char* const kHooks[] = {"R_hook", "L_hook"};

// A zero vector stays zero instead of being divided by its length, so a jump to the place he
// stands on gets no direction.
bent::Vec3f unitOrZero(const bent::Vec3f& v) {
    const float l = v.length();
    return l > 0.0f ? v * (1.0f / l) : bent::Vec3f(0.0f, 0.0f, 0.0f);
}

}  // namespace

mud::GameStateVar& QRMHallwayAttackMission::cameraState() {
    static mud::GameStateVar v(kCameraStateName, 0.0f);
    return v;
}

QRMHallwayAttackMission* QRMHallwayAttackMission::live() { return sLive; }

// One flag for all fights, since the message handler sets it without looking up a mission.
bool& QRMHallwayAttackMission::beenHit() {
    static bool hit = false;
    return hit;
}

// Reads the tuning values from the species' config, or takes the defaults when there is no critter
// or species, then prepares the stage data and resets the shared state.
QRMHallwayAttackMission::QRMHallwayAttackMission(Critter* critter) {
    const Species* s = critter != nullptr ? critter->species : nullptr;
    const auto f = [s](const char* k, float def, float lo, float hi) {
        return s != nullptr ? s->config.getFloat(k, def, lo, hi) : def;
    };
    // Integers go through the float reader and are cut toward zero: 2.9 becomes 2.
    const auto i = [&f](const char* k, int def, int lo, int hi) {
        return static_cast<int>(
            f(k, static_cast<float>(def), static_cast<float>(lo), static_cast<float>(hi)));
    };
    // The pointer is stored as it is, so the config's strings must outlive the mission.
    const auto str = [s](const char* k, const char* def) {
        return s != nullptr ? s->config.getString(k, def) : def;
    };
    attackRange = f("attackRange", 60.0f, 0.0f, 1e5f);
    throwFrame = f("throwFrame", 0.25f, 0.0f, 1.0f);
    barrelSpeed = f("barrelSpeed", 10.0f, 0.0f, 1000.0f);
    numBarrelsPerWave = i("numBarrelsPerWave", 8, 1, 1000);
    pauseAfterWave = f("pauseAfterWave", 1.0f, 0.0f, 3600.0f);
    // setUpBarrage() fills three slots, so the count must not pass 3; at least 1 keeps index 0
    // valid. A configured 0 becomes 1 and a 7 becomes 3.
    maxAttackPositions = std::min(std::max(i("maxAttackPositions", 3, -1000000, 1000000), 1), 3);
    maxSpeed = f("maxSpeed", 30.0f, 0.0f, 1000.0f);
    barrelRotationSpeed = f("barrelRotationSpeed", -15.0f, -1e4f, 1e4f);
    distanceToStartStageTwo = f("distanceToStartStageTwo", 15.0f, 0.0f, 1e5f);
    timeSpentRunningToStageTwo = f("timeSpentRunningToStageTwo", 1.0f, 0.0f, 3600.0f);
    distanceForCloseCombat = f("distanceForCloseCombat", 12.5f, 0.0f, 1e5f);
    numCloseRangeAttacks = i("numCloseRangeAttacks", 3, 1, 1000);
    vulnerableTime = f("vulnerableTime", 2.0f, 0.0f, 3600.0f);
    barrelFX = str("barrelFX", "characters/hook/fx_barrel");
    closeCombatFX = str("closeCombatFX", "characters/hook/fx_barrel");
    closeCombatExplodeFX = str("closeCombatExplodeFX", "characters/hook/fx_barrel_break");
    sidewaysDistance = f("sidewaysDistance", 1.25f, -1e4f, 1e4f);
    closeRangeAttackTriggerDistance = f("closeRangeAttackTriggerDistance", 2.0f, 0.0f, 1e5f);
    closeRangeAttackDamage = i("closeRangeAttackDamage", 15, 0, 100000);
    closeRangeAttackMarkerRadius = f("closeRangeAttackMarkerRadius", 1.0f, 0.0f, 100.0f);
    cameraLockOnDistanceStage1 = f("cameraLockOnDistanceStage1", 20.0f, 0.0f, 1e5f);
    cameraLockOnDistanceStage2 = f("cameraLockOnDistanceStage2", 20.0f, 0.0f, 1e5f);
    deathTime = f("deathTime", 1.0f, 0.0f, 3600.0f);
    onlyDoSecondStage = i("onlyDoSecondStage", 0, -1000000, 1000000);

    // Exactly 1 starts the fight in the second stage; other values leave it in the first.
    stageTwo = onlyDoSecondStage == 1;
    if (critter != nullptr) critter->alert = 1;
    mud::Node* n = mud::g_sim != nullptr ? mud::g_sim->getNodeByName("qrm_second_pos") : nullptr;
    const mud::LocatorNode* second = n != nullptr ? n->isLocatorNode() : nullptr;
    if (second != nullptr) {
        hasSecondPos = true;
        secondPos = second->getWorldPosition();
        secondOrientation = second->getWorldOrientation();
    } else if (!stageTwo) {
        OSReport("qrm_hallway: the level lacks the locator \"qrm_second_pos\"; one stage only\n");
    }
    cameraState() = 0.0f;
    // A hit left over from an earlier fight would otherwise beat this boss at his first update.
    beenHit() = false;
    sLive = this;
}

QRMHallwayAttackMission::~QRMHallwayAttackMission() {
    // A newer mission may have taken the pointer already; it must not be cleared then.
    if (sLive == this) sLive = nullptr;
    cameraState() = 0.0f;
    if (Critter* c = getCritter()) c->alert = 0;
}

// Walks to and fro without repeating the end places: with 3 positions the index goes 0, 1, 2, 1,
// 0, 1. At 2 the step leads to 3, which is turned into 1 with the step reversed; at 0 it leads to
// -1, which also becomes 1.
void QRMHallwayAttackMission::advancePosition(int* index, int* step, int count) {
    if (count <= 1) {
        *index = 0;
        return;
    }
    *index += *step;
    if (*index >= count) {
        *index -= 2;
        *step = -*step;
    } else if (*index < 0) {
        *index = 1;
        *step = -*step;
    }
}

float QRMHallwayAttackMission::playerDistance() const {
    const Critter* c = getCritter();
    const Critter* p = getActiveChild();
    // The largest float fails each "nearer than" test, so without a child no stage change, lock-on
    // or attack starts.
    if (c == nullptr || p == nullptr) return FLT_MAX;
    return (p->position - c->position).length();
}

void QRMHallwayAttackMission::setJumpAnim() {
    dispatch->setAnim(jumpLeft ? "jump_side_l" : "jump_side_r", AIBase::kOnceAnim);
}

void QRMHallwayAttackMission::warpTo(const bent::Vec3f& at, const bent::Quat4f& q) {
    Critter* c = getCritter();
    if (c != nullptr) c->warp(at, q, c->getThingCell());
}

// Begins a jump from where he stands to the place that positionIndex already names.
void QRMHallwayAttackMission::startNextJump() {
    const Critter* c = getCritter();
    speed = 0.0f;
    // The best distance belongs to the previous target. If it were kept, the first step could look
    // no nearer and end the new jump at once.
    bestDistance = kNoBest;
    state = kJumpToPosition;
    thrown = false;
    setJumpAnim();
    if (c != nullptr) direction = unitOrZero(positions[positionIndex] - c->position);
}

// Takes the boss's present place as the middle of the barrage. With the default distance of 1.25,
// slot 0 lies 1.25 along his own X axis, slot 1 lies 1.25 the other way and slot 2 is the middle,
// so two positions use just the sides.
void QRMHallwayAttackMission::setUpBarrage() {
    const Critter* c = getCritter();
    state = kJumpToPosition;
    speed = 0.0f;
    thrown = false;
    jumpLeft = false;
    bestDistance = kNoBest;
    barrelsLeft = numBarrelsPerWave;
    setJumpAnim();
    sideAxis = -c->orientation.transformXAxis();
    const bent::Vec3f p = c->position;
    positions[0] = p - sideAxis * sidewaysDistance;
    positions[1] = p + sideAxis * sidewaysDistance;
    positions[2] = p;
    // With one position the boss keeps his place.
    if (maxAttackPositions == 1) positions[0] = p;
    positionStep = 1;
    positionIndex = 0;
    // With a single position this is zero; the first jump step then counts as arrived and the
    // throw follows.
    direction = unitOrZero(positions[0] - p);
}

// Switches state when the child's distance calls for it. True means that the state has changed,
// and the caller must return without finishing the old state's work.
bool QRMHallwayAttackMission::checkNextStageProximity() {
    const float d = playerDistance();
    if (!stageTwo) {
        if (!hasSecondPos || !(d < distanceToStartStageTwo)) return false;
        state = kStartStageTwo;
        return true;
    }
    // With the default of 12.5, a child at 10 starts close combat from a jump but changes nothing
    // once it is under way; a child at 13 sends him back to jumping.
    const bool close = state == kCloseCombat || state == kCloseCombatPause;
    if (d < distanceForCloseCombat) {
        if (close) return false;
        state = kStartCloseCombat;
        return true;
    }
    if (!close) return false;
    Critter* c = getCritter();
    state = kJumpToPosition;
    setJumpAnim();
    // Close combat turned him toward the child. Barrels fly along his facing, so the stage's own
    // direction has to be restored before he throws again.
    warpTo(c->position, secondOrientation);
    dispatch->setAnim("idle", AIBase::kLoopAnim);
    // The jump starts afresh toward the target it had.
    speed = 0.0f;
    bestDistance = kNoBest;
    thrown = false;
    direction = unitOrZero(positions[positionIndex] - c->position);
    return true;
}

void QRMHallwayAttackMission::throwBarrels() {
    Critter* c = getCritter();
    c->deactivateInvention();
    ProjectileData* kind = ProjectileData::find(barrelFX);
    if (kind == nullptr) {
        OSReport("qrm_hallway: the barrel \"%s\" has no projectiles record; none thrown\n",
                 barrelFX);
        return;
    }
    const bent::Vec3f forward = c->orientation.transformYAxis();
    // The vertical part of his facing is replaced by a fixed rise: facing (0, 1, 0) at speed 10
    // gives (0, 10, 3).
    const bent::Vec3f v(forward.x * barrelSpeed, forward.y * barrelSpeed, kThrowRise);
    for (const char* hook : kHooks) {
        bent::Mat4f m;
        // A missing joint costs that hook's barrel alone; the other hook still throws.
        if (!getAttachmentXform(c, hook, &m)) continue;
        BouncingBarrel* b =
            makeBouncingBarrel(m.getRow(3), c->getThingCell(), v,
                               bent::Vec3f(0.0f, 0.0f, -kThrowGravity), c, barrelRotationSpeed);
        b->initWithEffectHandle(nullptr, kind, kBarrelEffectFlags, 0);
        ++barrelsThrown;
    }
}

void QRMHallwayAttackMission::hitPlayer() {
    Critter* c = getCritter();
    Critter* p = mud::g_sim != nullptr ? mud::g_sim->playerCritter : nullptr;
    bent::Mat4f m;
    // The order of the tests matters: a non-null player implies a simulation, so the second test
    // may follow the pointer.
    if (p == nullptr || mud::g_sim->thingTree == nullptr || !getAttachmentXform(c, "R_hook", &m))
        return;
    const bent::Vec3f h = m.getRow(3);
    bent::StackArray<mud::Thing*> found;
    mud::g_sim->thingTree->find(h, closeRangeAttackMarkerRadius, found);
    for (mud::Thing* t : found) {
        if (t != p) continue;
        p->onMessage(TandrelDamageMessage(c, h, closeRangeAttackDamage, -1, kCloseRangeDamageType,
                                          p->position - c->position));
        ++closeHitsSent;
        // One message per update is enough, even if the search lists the player again.
        break;
    }
}

// Ends the fight whatever state it was in. Since update() doesn't call this once the state is
// kDefeated, later hits neither restart the clip nor prolong the timer.
void QRMHallwayAttackMission::reactToHit() {
    Critter* c = getCritter();
    dispatch->setAnim("hit_slump", AIBase::kOnceAnim);
    state = kDefeated;
    // This timer runs alongside the slump clip, so a time shorter than the clip removes him in the
    // middle of it.
    timer = deathTime;
    c->targetable = 0;
    c->defeated = 1;
    cameraState() = 0.0f;
    OSReport("qrm_hallway: beaten\n");
    if (c->getInvention() != nullptr) {
        c->deactivateInvention();
        bent::Mat4f m;
        // An empty effect name turns the burst off; otherwise it starts at the right hook, where
        // close combat holds its barrel.
        if (getAttachmentXform(c, "R_hook", &m) && closeCombatExplodeFX[0] != '\0') {
            twig::CellSet cells;
            if (c->getThingCell() != nullptr) cells.add(c->getCellId());
            mud::EffectHandle handle;
            handle.init(closeCombatExplodeFX, cells, 1, nullptr, &m, -1);
        }
    }
    beenHit() = false;
}

// Handles one state per call. A case moves on by writing state, and the next call then runs the
// new case.
bent::DispatchResult QRMHallwayAttackMission::rule(float dt) {
    Critter* c = getCritter();
    switch (state) {
        case kWaitForPlayer:
            if (playerDistance() < attackRange) setUpBarrage();
            break;
        case kJumpToPosition: {
            if (checkNextStageProximity()) return bent::DISPATCH_RUN;
            const bent::Vec3f& target = positions[positionIndex];
            // Uses the speed of the previous update. The first step of a jump therefore goes
            // nowhere and merely records the full distance as the best so far.
            const bent::Vec3f next = c->position + direction * (speed * dt);
            const float dist = (next - target).length();
            // Catches overshoot as well as arrival. If he is 0.1 short and the step is 0.3, the
            // next place is 0.2 past the target; 0.2 is no better than 0.1, so he is put on the
            // target instead.
            if (dist >= bestDistance || dist <= kArrivedDistance) {
                thrown = false;
                state = kHookThrow;
                dispatch->setAnim("attack_3", AIBase::kOnceAnim);
                speed = 0.0f;
                warpTo(target, c->orientation);
            } else {
                bestDistance = dist;
                speed = std::min(speed + kJumpAcceleration * dt, maxSpeed);
                warpTo(next, c->orientation);
            }
            break;
        }
        case kHookThrow: {
            if (checkNextStageProximity()) return bent::DISPATCH_RUN;
            if (!thrown) {
                // Without a body the clip counts as fully played, so the throw need not wait for
                // an animation.
                const float progress = c->body != nullptr ? c->body->getAnimProgress() : 1.0f;
                if (progress > throwFrame) {
                    throwBarrels();
                    thrown = true;
                }
            } else if (dispatch->animFinished()) {
                jumpLeft = !jumpLeft;
                // The index moves on before the wave check, so the jump after a pause heads for a
                // new place too.
                advancePosition(&positionIndex, &positionStep, maxAttackPositions);
                // Counts stops, not barrels: the default wave of 8 has eight throws and, with both
                // hooks present, sixteen barrels.
                barrelsLeft -= 1;
                if (barrelsLeft <= 0) {
                    state = kWavePause;
                    timer = pauseAfterWave;
                    dispatch->setAnim("gloat", AIBase::kLoopAnim);
                } else {
                    startNextJump();
                }
            }
            break;
        }
        case kWavePause:
            if (checkNextStageProximity()) return bent::DISPATCH_RUN;
            timer -= dt;
            if (timer <= 0.0f) {
                barrelsLeft = numBarrelsPerWave;
                startNextJump();
            }
            break;
        case kStartStageTwo:
            dispatch->setAnim("run_side_r", AIBase::kLoopAnim);
            speed = 0.0f;
            // The direction is fixed once for the whole run, which lasts a set time; wherever he
            // has got to by then, he is warped to the second place.
            direction = unitOrZero(secondPos - c->position);
            timer = timeSpentRunningToStageTwo;
            cameraState() = 0.0f;
            state = kRunToStageTwo;
            break;
        case kRunToStageTwo:
            // update() has just published the lock-on value for a near child; this overrides it,
            // so the camera stays free during the run.
            cameraState() = 0.0f;
            timer -= dt;
            if (timer > 0.0f) {
                speed = std::min(speed + kRunAcceleration * dt, maxSpeed);
                dispatch->tryMoveGravity(c->orientation, direction * speed, true, false, true);
            } else {
                stageTwo = true;
                // This changes the stored position itself. The run is made once per mission,
                // because stageTwo stays set and blocks the way back to it.
                secondPos.z += kSecondPosLift;
                warpTo(secondPos, secondOrientation);
                dispatch->tryMoveGravity(secondOrientation, bent::Vec3f(0, 0, 0), true, false,
                                         true);
                // Waiting again makes setUpBarrage() lay out the jump places around the new spot.
                state = kWaitForPlayer;
            }
            break;
        case kStartCloseCombat:
            state = kCloseCombat;
            dispatch->setAnim("attack_close_range", AIBase::kOnceAnim);
            attacksLeft = numCloseRangeAttacks;
            c->attachThing("R_hook", closeCombatFX);
            break;
        case kCloseCombat: {
            if (checkNextStageProximity()) return bent::DISPATCH_RUN;
            if (const Critter* p = getActiveChild()) {
                bool reached = false;
                const float rate = c->species != nullptr ? c->species->turnSpeed : 360.0f;
                warpTo(c->position, calcTurnToDirection(c->orientation, p->position - c->position,
                                                        rate, reached));
            }
            if (!dispatch->animFinished()) {
                // The hook is tested at each update while the clip plays. When the clip ends, one
                // attack is used up: a count of 3 plays it three times before the pause.
                hitPlayer();
            } else if (--attacksLeft <= 0) {
                state = kCloseCombatPause;
                dispatch->setAnim("gloat", AIBase::kLoopAnim);
                timer = vulnerableTime;
            } else {
                dispatch->setAnim("attack_close_range", AIBase::kOnceAnim);
            }
            break;
        }
        case kCloseCombatPause:
            if (checkNextStageProximity()) return bent::DISPATCH_RUN;
            timer -= dt;
            // Once the pause is over he still waits for the child to come within the trigger
            // distance. With the defaults, a child at 5 leaves him gloating: too far for 2, yet
            // inside the 12.5 that keeps him in close combat.
            if (timer <= 0.0f && playerDistance() < closeRangeAttackTriggerDistance) {
                // Skips kStartCloseCombat, so the barrel isn't attached to the hook a second time.
                state = kCloseCombat;
                attacksLeft = numCloseRangeAttacks;
                dispatch->setAnim("attack_close_range", AIBase::kOnceAnim);
            }
            break;
        case kDefeated:
            if (dispatch->animFinished()) dispatch->setAnim("hit_slump_idle", AIBase::kLoopAnim);
            timer -= dt;
            if (timer < 0.0f) {
                c->destroyThing();
                cameraState() = 0.0f;
                // The critter has been handed over for destruction; nothing after this point may
                // use it.
                return bent::DISPATCH_POP;
            }
            break;
        default:
            break;
    }
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult QRMHallwayAttackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr || dispatch == nullptr) return bent::DISPATCH_YIELD;
    // Taken first, so that on the update of the hit both the camera and rule() already see
    // kDefeated.
    if (beenHit() && state != kDefeated) reactToHit();
    float camera = 0.0f;
    if (state != kDefeated) {
        const float d = playerDistance();
        if (stageTwo && d < cameraLockOnDistanceStage2)
            camera = 2.0f;
        else if (!stageTwo && d < cameraLockOnDistanceStage1)
            camera = 1.0f;
    }
    // The state is written on a change only, not at each update.
    if (cameraState().get() != camera) cameraState() = camera;
    return rule(kitFrameSeconds(dispatch));
}

void qrmHallwayAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr) dispatch->push(new QRMHallwayAttackMission(dispatch->getCritter()));
}

void setupQRMHallway(AIDispatch* dispatch, const char*) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    auto* control = new HenchmenControl(nullptr, c);
    control->setWalkMission(nullptr);
    control->setAttackMission(qrmHallwayAttackMission);
    dispatch->push(control);
}

// Just marks the hit, whatever its damage or dispatch; several hits before the next update count
// as one.
void qrmHallwayMessageHandler(AIDispatch*, const mud::Message& message) {
    if (message.type == TandrelDamageMessage::kType) QRMHallwayAttackMission::beenHit() = true;
}

}  // namespace game
