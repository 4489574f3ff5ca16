/*
 * Drives one crab as a state machine that update() steps once per call. It sets up against the
 * active camera, waits a random moment, runs to its spawn point, idles there, then runs at the
 * gallery target, crouches, leaps at the stored camera point and goes home again. The way home
 * follows a navigation path when one can be built and a straight line otherwise. The states share
 * speed, verticalSpeed and timer, so a change of state must leave them as the next one expects.
 * Health of 0 breaks into this cycle and starts the defeat flight, which ends the mission.
 */
#include "main/enemies/AssaultCrabAttackMission.h"

#include <cmath>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/nav/Mesh.h"
#include "main/nav/Path.h"

namespace game {

namespace {

constexpr float kOffsets[AssaultCrabAttackMission::kSpawnOffsets] = {-0.5f, 0.75f, 0.5f,   -0.75f,
                                                                     1.0f,  -1.0f, -1.25f, 1.25f};
constexpr float kArrive = 1.0f;
constexpr float kHitReach = 0.7f;
constexpr float kStillInAir = 0.005f;
constexpr float kLeapSettle = 0.6f;
constexpr float kGiveUpMove = 0.1f;
constexpr float kNoLength = 1e-6f;

GalleryTargetQuery s_galleryTarget = nullptr;

float apart(const bent::Vec3f& a, const bent::Vec3f& b) { return (a - b).length(); }

// The horizontal part of v at unit length; `otherwise` when it has none.
bent::Vec3f flatUnit(const bent::Vec3f& v, const bent::Vec3f& otherwise) {
    const bent::Vec3f f(v.x, v.y, 0.0f);
    const float len = f.length();
    return len > kNoLength ? f * (1.0f / len) : otherwise;
}

void playNamed(Critter* c, const char* name, unsigned flags) {
    c->setAnim(critteranim::findOrAdd(name, -1, 0), flags, 0);
}

}  // namespace

void setGalleryTargetQuery(GalleryTargetQuery query) { s_galleryTarget = query; }

Critter* getGalleryTarget() { return s_galleryTarget != nullptr ? s_galleryTarget() : nullptr; }

PerLevelCount& AssaultCrabAttackMission::attackingCrabs() {
    static PerLevelCount count;
    return count;
}

PerLevelCount& AssaultCrabAttackMission::spawnIndex() {
    static PerLevelCount index;
    return index;
}

// The second remainder keeps a negative i inside the table: for -1, (-1 + 8) % 8 gives entry 7,
// which is 1.25.
float AssaultCrabAttackMission::spawnOffset(int i) {
    return kOffsets[((i % kSpawnOffsets) + kSpawnOffsets) % kSpawnOffsets];
}

AssaultCrabAttackMission::AssaultCrabAttackMission(Critter*) {}

AssaultCrabAttackMission::~AssaultCrabAttackMission() {
    releaseLeapPlace();
    if (Critter* c = getCritter()) c->alert = 0;
}

void AssaultCrabAttackMission::releaseLeapPlace() {
    if (!counted) return;
    counted = false;
    attackingCrabs().add(-1);
}

float AssaultCrabAttackMission::rate() const {
    const Critter* c = getCritter();
    return c != nullptr && c->species != nullptr ? c->species->attackSpinRate : 360.0f;
}

void AssaultCrabAttackMission::playRun() {
    Critter* c = getCritter();
    playNamed(c, "run", AIBase::kLoopAnim);
    dispatch->setAnimRate(kRunAnimRate);
}

bool AssaultCrabAttackMission::setUp() {
    Critter* c = getCritter();
    const mud::Camera* camera = mud::g_sim != nullptr && mud::g_sim->cameraStack != nullptr
                                    ? mud::g_sim->cameraStack->getActiveCamera()
                                    : nullptr;
    if (camera == nullptr) return false;
    if (c->species != nullptr) {
        const mud::ConfigTable& t = c->species->config;
        // Speeds and distances up to 10000, times up to ten minutes.
        maxRunSpeed = t.getFloat("maxRunSpeed", 6.0f, 0.0f, 10000.0f);
        strikingDistance = t.getFloat("strikingDistance", 3.5f, 0.0f, 10000.0f);
        pauseBeforeAttack = t.getFloat("pauseBeforeAttack", 0.15f, 0.0f, 600.0f);
        attackSpeed = t.getFloat("attackSpeed", 8.0f, 0.0f, 10000.0f);
        pauseAfterAttack = t.getFloat("pauseAfterAttack", 1.0f, 0.0f, 600.0f);
        attackTriggerDistance = t.getFloat("attackTriggerDistance", 12.0f, 0.0f, 10000.0f);
        maxDistanceToRoam = t.getFloat("maxDistanceToRoam", 6.0f, 0.0f, 10000.0f);
    }
    c->alert = 1;
    c->enableNavigation(kNavMask);
    const bent::Quat4f q = camera->getOrient();
    // The spawn point lies 4.5 to 6.5 ahead of the camera along the ground, shifted sideways by
    // the table's offset. Flattening the axes keeps a tilted camera from shortening these
    // distances.
    const bent::Vec3f forward =
        flatUnit(q.transformYAxis(), bent::Vec3f(0.0f, 1.0f, 0.0f)) * bent::rrand(4.5f, 6.5f);
    const bent::Vec3f side = flatUnit(q.transformXAxis() * -1.0f, bent::Vec3f(-1.0f, 0.0f, 0.0f)) *
                             spawnOffset(spawnIndex().get());
    cameraPoint = camera->getPos();
    spawnPoint = cameraPoint + forward + side;
    spawnPoint.z = c->position.z;
    speed = 0.0f;
    // Advanced only after a camera was found, so failed tries use up no offset. Successive crabs
    // take different offsets up to the eighth, then the table repeats.
    spawnIndex().set((spawnIndex().get() + 1) % kSpawnOffsets);
    timer = bent::rrand(0.0f, 30.0f) * 0.03f;
    state = WAIT;
    return true;
}

// Solves the leap for the camera point stored at set-up, not for the camera's present place.
// Rising dz in time t against the fall of 20 per second squared in leapEnding() takes a vertical
// speed of (10 * t * t + dz) / t. With attackSpeed 8, a distance of 4 and dz 2, speed is 10, t is
// 0.4 and the vertical speed is (1.6 + 2) / 0.4 = 9.
void AssaultCrabAttackMission::prepareLeap() {
    const Critter* c = getCritter();
    const bent::Vec3f toCamera(cameraPoint.x - c->position.x, cameraPoint.y - c->position.y, 0.0f);
    const float d = toCamera.length();
    speed = attackSpeed + 0.5f * d;
    float t = speed > 0.0f ? d / speed : 0.0f;
    // Written as a negated test so that a NaN is replaced too; the division below needs t above 0.
    if (!(t >= kMinLeapTime)) t = kMinLeapTime;
    verticalSpeed = (10.0f * t * t + cameraPoint.z - c->position.z) / t;
    leapDirection = flatUnit(
        toCamera, flatUnit(c->orientation.transformYAxis(), bent::Vec3f(0.0f, 1.0f, 0.0f)));
    timer = pauseBeforeAttack;
}

// Moves along the facing after the turn, not straight at the point, so the crab runs in a curve
// until it faces its goal.
void AssaultCrabAttackMission::runAt(Critter* c, const bent::Vec3f& point, float turnRate,
                                     bool extra) {
    bool done = false;
    const bent::Quat4f q = calcTurnToDirection(c->orientation, point - c->position, turnRate, done);
    dispatch->tryMoveGravity(q, q.transformYAxis() * speed, true, extra, true);
}

void AssaultCrabAttackMission::goHome() {
    state = PLAN_HOME;
    playRun();
    speed = 0.0f;
    // Read by FOLLOW_ROUTE and RUN_HOME, which turn at half rate until it has run out.
    timer = 1.5f;
}

// Shared by LEAP and FALL. timer enters LEAP at or below 0 and counts up here. The landing test
// waits for kLeapSettle because the height also hardly changes at the top of the arc: a vertical
// speed of 9 peaks after 9 / 20 = 0.45 seconds.
void AssaultCrabAttackMission::leapEnding(Critter* c, float heightBefore) {
    const float dt = kitFrameSeconds(dispatch);
    verticalSpeed -= 20.0f * dt;
    timer += dt;
    if (timer <= kLeapSettle) return;
    if (std::fabs(c->position.z - heightBefore) >= kStillInAir) return;
    releaseLeapPlace();
    goHome();
}

// Called on successive updates until the speed is used up: from 6, at 20 per second, that takes
// 0.3 seconds. Only then does the idle pause begin.
void AssaultCrabAttackMission::arrive(Critter* c) {
    speed -= 20.0f * kitFrameSeconds(dispatch);
    if (speed > 0.0f) return;
    playNamed(c, "idle", AIBase::kLoopAnim);
    state = IDLE;
    timer = pauseAfterAttack;
}

// Starts the defeat flight away from the target, or backwards when there is no target or no
// horizontal distance to it. The leaping place is given back here, so that another crab can leap
// while this one is still flying off.
void AssaultCrabAttackMission::beenHit() {
    Critter* c = getCritter();
    const Critter* target = getGalleryTarget();
    releaseLeapPlace();
    state = DEFEAT;
    const bent::Vec3f away = target != nullptr ? c->position - target->position : bent::Vec3f();
    leapDirection = flatUnit(
        away, flatUnit(c->orientation.transformYAxis() * -1.0f, bent::Vec3f(0.0f, -1.0f, 0.0f)));
    speed = 7.0f;
    verticalSpeed = 10.0f;
    defeatTimer = 1.5f;
    playNamed(c, "defeat", AIBase::kOnceAnim);
    // Moves health off 0, or update() would start the defeat anew each time.
    c->hitPoints = -1;
}

bent::DispatchResult AssaultCrabAttackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    Critter* target = getGalleryTarget();
    // Without a target nothing below runs, so timers, flights and even a defeat stand still until
    // there is one.
    if (target == nullptr) return bent::DISPATCH_YIELD;
    if (c->hitPoints == 0) beenHit();
    const float dt = kitFrameSeconds(dispatch);
    const float full = rate();
    switch (state) {
        case SETUP:
            setUp();
            break;
        case WAIT:
            timer -= dt;
            if (timer <= 0.0f) goHome();
            break;
        case IDLE: {
            bool done = false;
            dispatch->sit(
                calcTurnToDirection(c->orientation, target->position - c->position, full, done));
            timer -= dt;
            if (timer > 0.0f) break;
            if (apart(target->position, c->position) >= attackTriggerDistance) {
                // Too far away: look again after a random 0 to 0.35 seconds.
                timer = bent::rrand(0.0f, 70.0f) * 0.005f;
            } else {
                state = RUN;
                playRun();
            }
            break;
        }
        case CROUCH:
            timer -= dt;
            // A crab whose pause is over stays crouched until fewer than kMaxLeaping hold a
            // leaping place.
            if (timer > 0.0f || attackingCrabs().get() >= kMaxLeaping) break;
            attackingCrabs().add(1);
            counted = true;
            playNamed(c, bent::irand(2u) == 0 ? "attack_1" : "attack", AIBase::kOnceAnim);
            state = LEAP;
            break;
        case RUN:
            runAt(c, target->position, full, true);
            speed = std::fmin(speed + 10.0f * dt, maxRunSpeed);
            if (apart(target->position, c->position) < strikingDistance) {
                prepareLeap();
                state = CROUCH;
            } else if (apart(spawnPoint, c->position) > maxDistanceToRoam) {
                goHome();
            }
            break;
        case LEAP:
        case FALL: {
            const float before = c->position.z;
            const bent::Vec3f v(leapDirection.x * speed, leapDirection.y * speed, verticalSpeed);
            dispatch->tryMoveGravity(c->orientation, v, true, true, false);
            if (state == FALL) {
                // FALL begins at speed 0, so this makes it negative and the crab drifts backwards
                // along leapDirection.
                speed -= 2.0f * dt;
            } else if (apart(c->position, cameraPoint) < kHitReach) {
                // The test is against the camera point, but the damage goes to the gallery target.
                // Changing to FALL limits it to one hit a leap.
                target->onMessage(TandrelDamageMessage(c, c->position, kLeapDamage, -1,
                                                       kHitDamageType, bent::Vec3f()));
                state = FALL;
                speed = 0.0f;
            } else {
                speed -= 3.0f * dt;
            }
            leapEnding(c, before);
            break;
        }
        case PLAN_HOME: {
            c->findCurrentNavCell();
            nav::Cell* home = nav::Mesh::findNearestCell(spawnPoint, c->getNavAttributes());
            if (home == nullptr || !c->buildNavPath(home, spawnPoint, 0) || c->navPath == nullptr) {
                state = RUN_HOME;
                break;
            }
            state = FOLLOW_ROUTE;
            c->navPath->setFurthestReachablePosn(c->navCell,
                                                 bent::Vec2f(c->position.x, c->position.y),
                                                 c->getCollisionRadius(), c->getNavAttributes());
            break;
        }
        case FOLLOW_ROUTE: {
            if (c->navPath == nullptr) {
                state = RUN_HOME;
                break;
            }
            timer -= dt;
            const bent::Vec3f p = c->navPath->getPoint(c->navPath->current);
            runAt(c, p, timer > 0.0f ? full * 0.5f : full, false);
            if (apart(c->navPath->getPoint(c->navPath->current), c->position) < kArrive)
                state = NEXT_POINT;
            else
                speed = std::fmin(speed + 10.0f * dt, maxRunSpeed);
            break;
        }
        case NEXT_POINT:
            if (c->navPath != nullptr && c->navPath->current <= c->navPath->last) {
                ++c->navPath->current;
                timer = 2.5f;
                state = FOLLOW_ROUTE;
            } else {
                arrive(c);
            }
            break;
        case RUN_HOME: {
            timer -= dt;
            const bent::Vec3f before = c->position;
            runAt(c, spawnPoint, timer > 0.0f ? full * 0.5f : full, false);
            if (apart(spawnPoint, c->position) < kArrive) {
                arrive(c);
                break;
            }
            speed += 10.0f * dt;
            if (speed >= maxRunSpeed) {
                speed = maxRunSpeed;
                // At full speed, a step this short is taken to mean the way is blocked; the crab
                // gives up going home and runs at the target.
                if (apart(before, c->position) < kGiveUpMove) state = RUN;
            }
            break;
        }
        case DEFEAT: {
            const bent::Vec3f v(leapDirection.x * speed, leapDirection.y * speed, verticalSpeed);
            verticalSpeed -= 35.0f * dt;
            dispatch->tryMoveGravity(c->orientation, v, false, false, true);
            // A speed of 7 losing 6 per second is used up after about 1.17 seconds, before the 1.5
            // of defeatTimer, so without the clamp the crab would slide back.
            speed = std::fmax(0.0f, speed - 6.0f * dt);
            defeatTimer -= dt;
            if (defeatTimer <= 0.0f) {
                c->destroyThing();
                return bent::DISPATCH_POP;
            }
            break;
        }
        default:
            break;
    }
    return bent::DISPATCH_YIELD;
}

void setupAssaultCrab(AIDispatch* dispatch, const char*) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    dispatch->push(new AssaultCrabAttackMission(dispatch->getCritter()));
}

}  // namespace game
