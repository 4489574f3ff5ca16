/*
 * Runs one boss fight as a state machine held in a single mission. Each update enters at most one
 * new state, doing its one-time work in enter(), then lets rule() count the shared timer down and
 * choose pendingState for the next update. Barrel waves cycle from preparing through throwing,
 * rising and sinking, while a hit sends the boss back through falling barrels first. setupHookBoss
 * must collect the nodes before the mission is pushed, and sBoss then leads damage messages to it
 * until its destructor clears the pointer.
 */
#include "main/bosses/HookBoss.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/nodes/EffectNode.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/Sim.h"
#include "main/bosses/BossMeterHooks.h"
#include "main/bosses/HookBossMissions.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenDamageMission.h"
#include "main/enemies/HookThrowerAttackMission.h"
#include "main/inventions/BouncingBarrel.h"
#include "main/inventions/HealthPickup.h"
#include "main/shell/Globals.h"
#include "platform/os/OS.h"

namespace game {

namespace {

// The one fight that is on, or null. It is set after findNodes succeeds and cleared by that
// mission's destructor, so a mission turned down in setup never appears here.
QRMBossMission* sBoss = nullptr;

constexpr float kThrowGravity = 40.0f;
constexpr float kThrowRise = 10.0f;
constexpr float kThrowHeight = 1.5f;
constexpr float kHealthAhead = 0.5f;
constexpr float kHealthRise = 10.0f;
constexpr float kHealthSpeed = 7.5f;
constexpr int kBarrelEffectFlags = 3;

// Gives null without a sim as well as for an unknown name, so callers need only one test.
mud::Node* nodeNamed(const char* name) {
    return mud::g_sim != nullptr ? mud::g_sim->getShapeNodeByName(name) : nullptr;
}

}  // namespace

QRMBossMission::QRMBossMission(Critter* critter) {
    state = kFirstInit;
    // state and pendingState differ from the start, which makes the first update enter the chosen
    // state instead of waiting in kFirstInit.
    pendingState = firstStateFor(lastState().get());
    health = critter != nullptr ? critter->hitPoints : 0;
    maxHealth = static_cast<float>(health);
    const Species* s = critter != nullptr ? critter->species : nullptr;
    const auto f = [s](const char* k, float def, float lo, float hi) {
        return s != nullptr ? s->config.getFloat(k, def, lo, hi) : def;
    };
    // Whole numbers are read as floats and cut toward zero, so 4.9 becomes 4. The widest bound
    // used here, 1000000, is still exact in a float.
    const auto i = [&f](const char* k, int def, int lo, int hi) {
        return static_cast<int>(
            f(k, static_cast<float>(def), static_cast<float>(lo), static_cast<float>(hi)));
    };
    const auto str = [s](const char* k, const char* def) {
        return s != nullptr ? s->config.getString(k, def) : def;
    };
    // The final clamp limits each side to 8, so rows times columns is at most 64 cells and never
    // negative when findNodes allocates the grid.
    barrelDropRows = std::min(std::max(i("barrelDropRows", 0, -1000000, 1000000), 0), kMaxGridSide);
    barrelDropCols = std::min(std::max(i("barrelDropCols", 0, -1000000, 1000000), 0), kMaxGridSide);
    barrelDropCount = i("barrelDropCount", 10, 0, 1000);
    barrelDropLeadTime = f("barrelDropLeadTime", 0.5f, -60.0f, 60.0f);
    // spots has kMaxSpots entries and findNodes fills it without a check of its own, so this clamp
    // is what keeps its index in range.
    numTeleports = std::min(std::max(i("numTeleports", 1, -1000000, 1000000), 0), kMaxSpots);
    barrelSpeed = f("barrelSpeed", 12.0f, 0.0f, 1000.0f);
    barrelRotationSpeed = f("barrelRotationSpeed", -15.0f, -1e4f, 1e4f);
    trapdoorBarrelFX = str("trapdoorBarrelFX", kDefaultBarrelFX);
    numBarrelsInWave = i("numBarrelsInWave", 4, 1, 1000);
    increaseBarrelsInWaveAfterHitBy = i("increaseBarrelsInWaveAfterHitBy", 1, 0, 1000);
    vulnerableTime = f("vulnerableTime", 2.0f, 0.0f, 3600.0f);
    delayAfterWave = f("delayAfterWave", 1.0f, 0.0f, 3600.0f);
    barrelSpeedIncreaseAfterHit = f("barrelSpeedIncreaseAfterHit", 1.0f, -1000.0f, 1000.0f);
    timeBetweenBarrels = f("timeBetweenBarrels", 1.0f, 0.0f, 3600.0f);
    timeDecreaseAfterHit = f("timeDecreaseAfterHit", 0.0f, -3600.0f, 3600.0f);
    increaseDropBarrelsAfterHitBy = i("increaseDropBarrelsAfterHitBy", 1, 0, 1000);
    delayAfterDropBarrels = f("delayAfterDropBarrels", 1.5f, 0.0f, 3600.0f);
    giveHealthWhenPlayerLessThan = f("giveHealthWhenPlayerLessThan", 25.0f, -1e6f, 1e6f);
    percentageChanceOfGivingHealth = f("percentageChanceOfGivingHealth", 10.0f, 0.0f, 100.0f);
    healthItem = str("healthItem", kDefaultHealthItem);
}

// Frees the grid array but not the effect nodes it points to. A mission that never became the live
// one stops there and leaves the meter and the saved state alone. The saved state goes back to 0
// only if the critter has no hit points left, so a fight cut short keeps its value.
QRMBossMission::~QRMBossMission() {
    delete[] fallingBarrels;
    if (sBoss != this) return;
    sBoss = nullptr;
    const Critter* c = getCritter();
    if (c != nullptr && c->hitPoints <= 0) lastState() = 0.0f;
    bossmeter::show(false, 0.0f, maxHealth);
}

QRMBossMission* QRMBossMission::live() { return sBoss; }

// The variable is made on the first call and shared by all later ones, through a function-local
// static.
mud::GameStateVar& QRMBossMission::lastState() {
    static mud::GameStateVar v(kSavedStateName, 0.0f);
    return v;
}

int QRMBossMission::firstStateFor(float saved) {
    return saved == static_cast<float>(kStartAttack) ? kStartAttack : kGoOffscreen;
}

// Spots count from 0 but the variables count from 1, so spot 0 writes "trap_doors1".
void QRMBossMission::setTrapdoor(int spot, float value) {
    char name[48];
    std::snprintf(name, sizeof name, kTrapDoorName, spot + 1);
    mud::GameStateVar::set(name, value);
}

void QRMBossMission::setAllTrapdoors(float value) {
    if (sBoss == nullptr) return;
    for (int k = 0; k < sBoss->spotCount; ++k) setTrapdoor(k, value);
}

// Fills the spots and the grid from numbered level nodes. Call it once per mission, before the
// push. On false the grid may already be allocated, and the destructor then frees it.
bool QRMBossMission::findNodes() {
    char name[48];
    spotCount = 0;
    for (int k = 1; k <= numTeleports; ++k) {
        std::snprintf(name, sizeof name, "qrm_boss%d", k);
        mud::Node* n = nodeNamed(name);
        mud::PlayerLocationNode* spot = n != nullptr ? n->isPlayerLocationNode() : nullptr;
        // Numbers must run without a gap: with numTeleports 5 and no "qrm_boss3", spotCount is 2
        // even if "qrm_boss4" exists. Only a node of the wrong type is reported.
        if (spot == nullptr) {
            if (n != nullptr)
                OSReport("qrm_boss: node \"%s\" is no player location; the spots end there\n",
                         name);
            break;
        }
        spots[spotCount++] = spot;
    }
    const int cells = barrelDropRows * barrelDropCols;
    if (cells > 0) {
        // The trailing parentheses set each cell to null, so cells after a missing node stay null
        // when the loop breaks. A node of another type leaves just its own cell null and the loop
        // goes on.
        fallingBarrels = new mud::EffectNode*[static_cast<size_t>(cells)]();
        for (int k = 1; k <= cells; ++k) {
            std::snprintf(name, sizeof name, "fxQRMBossFallingBarrel%d", k);
            mud::Node* n = nodeNamed(name);
            if (n == nullptr) break;
            fallingBarrels[k - 1] = n->isEffectNode();
            if (fallingBarrels[k - 1] == nullptr)
                OSReport("qrm_boss: node \"%s\" is no effect; its cell stays empty\n", name);
        }
    }
    mud::Node* safe = nodeNamed("safe_spot");
    safeSpot = safe != nullptr ? safe->isPlayerLocationNode() : nullptr;
    if (spotCount == 0 || safeSpot == nullptr) {
        OSReport("qrm_boss: the level lacks %s; no fight\n",
                 spotCount == 0 ? "the player locations \"qrm_boss1\" ..."
                                : "the player location \"safe_spot\"");
        return false;
    }
    return true;
}

// The table starts at kFirstInit, which is -1, hence the index s + 1: kReactToHit, 9, reads entry
// 10. States 10 to 19 have no entry and give "unknown".
const char* QRMBossMission::stateName(int s) {
    static const char* const names[] = {
        "kFirstInit",          "kGoOffscreen", "kWaitOffscreen",    "kPopup",
        "kWaitForAttackStart", "kStartAttack", "kWaitForAttackEnd", "kPopdown",
        "kWaitToDropBarrels",  "kDropBarrels", "kReactToHit"};
    if (s >= kFirstInit && s <= kReactToHit) return names[s + 1];
    if (s == kBattleComplete) return "kBattleComplete";
    return "unknown";
}

int QRMBossMission::findSafeTeleportSpot() const {
    if (spotCount <= 0) return -1;
    const Critter* p = getActiveChild();
    if (p == nullptr) return 0;
    int best = 0;
    // Below any squared distance, so spot 0 is taken first. The strict comparison then keeps the
    // lower index on a tie.
    float bestDistance = -1.0f;
    for (int k = 0; k < spotCount; ++k) {
        const float d = (spots[k]->getWorldPosition() - p->position).lengthSquared();
        if (d > bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

// The limit is a squared distance, so too near means closer than the root of 20, about 4.47 units.
// A bad index or no active child counts as not too near.
bool QRMBossMission::isPlayerTooNear(int spot) const {
    const Critter* p = getActiveChild();
    if (p == nullptr || spot < 0 || spot >= spotCount) return false;
    return flatDistanceSquared(p->position, spots[spot]->getWorldPosition()) < kTooNearSquared;
}

int QRMBossMission::nextTrapdoor(int from) const {
    if (spotCount <= 0) return 0;
    const int first = (from + 1) % spotCount;
    for (int k = 0; k < spotCount; ++k) {
        // With 3 spots and from 1 this tries 2, 0 and then 1, so the door just used can come up
        // again when the others are too near.
        const int s = (from + 1 + k) % spotCount;
        if (!isPlayerTooNear(s)) return s;
    }
    return first;
}

// Runs once, before the first transition, because enter() needs popupDelay or attackTime for the
// very first state. The current values start from the configured ones here and only they change as
// hits make the wave harder.
void QRMBossMission::firstInit() {
    Critter* c = getCritter();
    const Species* s = c != nullptr ? c->species : nullptr;
    const auto f = [s](const char* k, float def) {
        return s != nullptr ? s->config.getFloat(k, def, 0.0f, 3600.0f) : def;
    };
    popupDelay = f("popupDelay", 1.0f);
    attackTime = f("attackTime", 1.0f);
    popdownDelay = f("popdownDelay", 1.0f);
    barrelDropDelay = f("barrelDropDelay", 1.0f);
    if (c != nullptr) health = c->hitPoints;
    bossmeter::setPath(s != nullptr ? s->config.getString("bossHUDPath", kDefaultHUDPath)
                                    : kDefaultHUDPath);
    bossmeter::show(true, static_cast<float>(health), maxHealth);
    for (int k = 0; k < spotCount; ++k) setTrapdoor(k, 0.0f);
    currentBarrelsPerWave = numBarrelsInWave;
    currentBarrelSpeed = barrelSpeed;
    currentTimeBetweenBarrels = timeBetweenBarrels;
    if (dispatch != nullptr) dispatch->setAnim("crouch", AIBase::kLoopAnim);
}

// Makes at most one transition per update. enter() may set pendingState again, and that next state
// waits for the following update, so a timer set on entry is counted down by the state after it.
void QRMBossMission::handleStateTransitions() {
    if (pendingState == state) return;
    state = pendingState;
    enter();
}

void QRMBossMission::enter() {
    Critter* c = getCritter();
    switch (state) {
        case kGoOffscreen:
            warpToLocator(c, safeSpot);
            timer = popupDelay;
            pendingState = kWaitOffscreen;
            break;
        case kStartAttack:
            spawnHookBossThrowerAttackMission(dispatch);
            timer = attackTime;
            pendingState = kWaitForAttackEnd;
            break;
        case kPopdown:
            handleRetreat(false);
            break;
        case kDropBarrels:
            // The array still belongs to this mission. barrelDropCount is the value raised by
            // earlier hits, so later drops are longer.
            dispatch->push(new QRMBossBarrelDropper(getActiveChild(), fallingBarrels,
                                                    barrelDropRows, barrelDropCols, barrelDropCount,
                                                    barrelDropDelay, barrelDropLeadTime));
            pendingState = kPrepareWave;
            break;
        case kReactToHit:
            handleRetreat(true);
            break;
        case kPrepareWave:
            // The wave opens at the spot farthest from the child. The clamp turns the -1 for no
            // spots into a usable index.
            spotIndex = std::max(findSafeTeleportSpot(), 0);
            timer = delayAfterDropBarrels;
            barrelsLeft = currentBarrelsPerWave;
            break;
        case kOpenTrapdoor:
            dispatch->push(new QRMTrapdoorMission(spotIndex, false));
            pendingState = kThrowBarrel;
            break;
        case kThrowBarrel:
            timer = 0.0f;
            break;
        case kCloseTrapdoor:
            dispatch->push(new QRMTrapdoorMission(spotIndex, true));
            // The count drops after each throw, once its door is told to shut: 4 barrels go 3, 2,
            // 1, 0, and at 0 the boss picks a door to rise at.
            barrelsLeft -= 1;
            if (barrelsLeft > 0) {
                pendingState = kNextTrapdoor;
                // This wait is counted down in kNextTrapdoor, whose entry picks the door but
                // leaves the timer alone. The door is therefore chosen before the wait, from where
                // the child stands at that moment.
                timer = currentTimeBetweenBarrels;
            } else {
                pendingState = kChooseRiseSpot;
            }
            break;
        case kNextTrapdoor:
            spotIndex = nextTrapdoor(spotIndex);
            break;
        case kChooseRiseSpot: {
            const int safest = std::max(findSafeTeleportSpot(), 0);
            // Avoids rising at the door of the last barrel when there is another: with 3 spots,
            // last door 2 and safest 2, he rises at 0. With one spot he has to use it again.
            spotIndex = safest == spotIndex && spotCount > 1 ? (safest + 1) % spotCount : safest;
            pendingState = kRise;
            dispatch->setAnim("crouch", AIBase::kLoopAnim);
            break;
        }
        case kRise:
            dispatch->push(new QRMTrapdoorMission(spotIndex, false));
            warpToLocator(c, spots[spotIndex]);
            timer = kRiseTime;
            break;
        case kVulnerable:
            timer = vulnerableTime;
            dispatch->setAnim("trapdoor_up", AIBase::kOnceAnim);
            break;
        case kSink:
            dispatch->push(new QRMTrapdoorMission(spotIndex, true));
            dispatch->setAnim("trapdoor_down", AIBase::kOnceAnim);
            timer = delayAfterWave;
            break;
        default:
            break;
    }
}

// Handles the waiting part of the current state and returns what the dispatch should do. It
// changes only pendingState, so the entry work of the next state happens in a later update.
bent::DispatchResult QRMBossMission::rule(float dt) {
    switch (state) {
        case kWaitOffscreen:
        case kWaitForAttackEnd:
        case kWaitToDropBarrels:
            timer -= dt;
            if (timer > 0.0f) return bent::DISPATCH_YIELD;
            // Only the thrower attack leads to kPopdown; the two other waits lead to falling
            // barrels. After kWaitPopdown the timer is already spent, so kWaitToDropBarrels adds
            // no delay of its own.
            pendingState = state == kWaitForAttackEnd ? kPopdown : kDropBarrels;
            return bent::DISPATCH_RUN;
        case kWaitPopdown:
            timer -= dt;
            if (timer <= 0.0f) {
                // He is moved only after popdownDelay, which leaves the retreat clip time to be
                // seen at the door.
                warpToLocator(getCritter(), safeSpot);
                pendingState = kWaitToDropBarrels;
            }
            break;
        case kPrepareWave:
            timer -= dt;
            if (timer <= 0.0f) pendingState = kOpenTrapdoor;
            break;
        case kThrowBarrel:
            timer -= dt;
            if (timer <= 0.0f) {
                throwFromSpot();
                pendingState = kCloseTrapdoor;
            }
            break;
        case kNextTrapdoor:
            timer -= dt;
            if (timer <= 0.0f) pendingState = kOpenTrapdoor;
            break;
        case kRise:
            timer -= dt;
            if (timer <= 0.0f) pendingState = kVulnerable;
            break;
        case kVulnerable: {
            Critter* c = getCritter();
            const int gloating = critteranim::findOrAdd("gloating", -1, 0);
            // Switches from the rising clip to the gloating loop once the first has ended. The id
            // test keeps the loop from being started again each tick.
            if (c != nullptr && c->animId != gloating && dispatch->animFinished())
                dispatch->setAnim("gloating", AIBase::kLoopAnim);
            timer -= dt;
            // The timeout applies only while no other state is pending, so it cannot overwrite the
            // result of a hit.
            if (timer <= 0.0f && pendingState == kVulnerable) pendingState = kSink;
            break;
        }
        case kSink:
            timer -= dt;
            if (timer <= 0.0f) {
                // A missed chance goes straight to the next wave with no falling barrels. By
                // default the pause is 1.0 second here plus 1.5 in kPrepareWave.
                pendingState = kPrepareWave;
                warpToLocator(getCritter(), safeSpot);
            }
            break;
        case kBattleComplete:
            endFight();
            return bent::DISPATCH_POP;
        default:
            break;
    }
    return bent::DISPATCH_YIELD;
}

// The order matters: firstInit loads the delays, the transition uses them, and rule() then works
// on the state just entered. The meter is fed from health, not from the critter, so a last hit
// shows as 0 before endFight runs.
bent::DispatchResult QRMBossMission::update() {
    Critter* c = getCritter();
    if (c == nullptr || dispatch == nullptr) return bent::DISPATCH_YIELD;
    if (state == kFirstInit) firstInit();
    handleStateTransitions();
    bossmeter::update(static_cast<float>(health), false);
    return rule(kitFrameSeconds(dispatch));
}

// Relies on throwFromSpot having checked the critter and the spot. The pickup starts half a unit
// ahead of the spot along its local y axis and 1.5 units above it.
void QRMBossMission::giveHealth(const mud::PlayerLocationNode* spot) {
    Critter* c = getCritter();
    const bent::Quat4f q = spot->getWorldOrientation();
    const bent::Vec3f forward = q.transformYAxis();
    const bent::Vec3f at =
        spot->getWorldPosition() + forward * kHealthAhead + bent::Vec3f(0.0f, 0.0f, kThrowHeight);
    auto* item = new HealthPickup("health");
    item->warp(at, c->getThingCell());
    item->orientation = q;
    item->initEffect(healthItem);
    item->setFeatures(item->getFeatures() | Item::kItemFeature);
    item->setDirection(bent::Vec3f(forward.x, forward.y, kHealthRise), kHealthSpeed);
    lastThrow = 2;
}

void QRMBossMission::throwFromSpot() {
    Critter* c = getCritter();
    // Cleared first so that each early return below reports nothing thrown.
    lastThrow = 0;
    if (c == nullptr || spotIndex < 0 || spotIndex >= spotCount) return;
    const mud::PlayerLocationNode* spot = spots[spotIndex];
    // The chance is drawn only when group health is low enough. By default that means 25 or less,
    // and then 10 throws in 100 give health instead of a barrel.
    if (globals.getGroupHealth() <= giveHealthWhenPlayerLessThan &&
        bent::rrand(0.0f, 100.0f) < percentageChanceOfGivingHealth) {
        giveHealth(spot);
        return;
    }
    ProjectileData* kind = ProjectileData::find(trapdoorBarrelFX);
    if (kind == nullptr) {
        OSReport("qrm_boss: the barrel \"%s\" has no projectiles record; none thrown\n",
                 trapdoorBarrelFX);
        return;
    }
    const bent::Vec3f from = spot->getWorldPosition();
    const Critter* p = getActiveChild();
    bent::Vec3f dir =
        p != nullptr ? p->position - from : spot->getWorldOrientation().transformYAxis();
    dir.z = p != nullptr ? dir.z : 0.0f;
    // The height difference counts in the length but the upward speed is fixed. A child at offset
    // (3, 0, 4) gives length 5 and direction x 0.6, so at speed 12 the barrel moves 7.2 sideways
    // and 10 up.
    const float len = dir.length();
    // A zero offset is left as it is, which avoids dividing by zero; the barrel then gets only its
    // upward speed.
    if (len > 0.0f) dir = dir * (1.0f / len);
    const bent::Vec3f velocity(dir.x * currentBarrelSpeed, dir.y * currentBarrelSpeed, kThrowRise);
    BouncingBarrel* barrel = makeBouncingBarrel(
        from + bent::Vec3f(0.0f, 0.0f, kThrowHeight), c->getThingCell(), velocity,
        bent::Vec3f(0.0f, 0.0f, -kThrowGravity), c, barrelRotationSpeed);
    barrel->initWithEffectHandle(nullptr, kind, kBarrelEffectFlags, 0);
    lastThrow = 1;
}

// Shared by the end of the thrower attack and by a hit; the flag picks the clip and is passed on
// to the popdown mission. Threads newer than this mission's own are ended before the new mission
// is pushed.
void QRMBossMission::handleRetreat(bool defeated) {
    if (thread != nullptr) dispatch->killNewerThreads(thread);
    dispatch->push(new QRMBossPopdownMission(defeated));
    dispatch->setAnim(defeated ? "defeat" : "trapdoor_down", AIBase::kOnceAnim);
    pendingState = kWaitPopdown;
    timer = popdownDelay;
}

// Counts only in kVulnerable with nothing else pending, so one rise takes one hit at most. It only
// records the outcome; the next update acts on it.
void QRMBossMission::handleDamage(const TandrelDamageMessage* message) {
    Critter* c = getCritter();
    if (c == nullptr || message == nullptr || state != kVulnerable || pendingState != kVulnerable ||
        message->amount <= 0)
        return;
    const int left = c->hitPoints - message->amount;
    if (left <= 0) {
        // The critter keeps its hit points for now. endFight sets them to 0 after the newer
        // threads have been ended.
        pendingState = kBattleComplete;
        health = 0;
        return;
    }
    c->hitPoints = left;
    if (c->maxHitPoints < left) c->maxHitPoints = left;
    health = left;
    pendingState = kReactToHit;
    // With the default settings one hit takes the barrel speed from 12 to 13, the wave from 4 to 5
    // and the falling barrels from 10 to 11. The time between barrels shrinks but is held at 0 or
    // more.
    currentBarrelSpeed += barrelSpeedIncreaseAfterHit;
    currentTimeBetweenBarrels = std::max(currentTimeBetweenBarrels - timeDecreaseAfterHit, 0.0f);
    currentBarrelsPerWave += increaseBarrelsInWaveAfterHitBy;
    barrelDropCount += increaseDropBarrelsAfterHitBy;
}

// Called from rule() just before the mission pops. Hit points of 0 also tell the destructor to
// reset the saved state.
void QRMBossMission::endFight() {
    Critter* c = getCritter();
    if (thread != nullptr) dispatch->killNewerThreads(thread);
    if (c == nullptr) return;
    c->hitPoints = 0;
    if (c->maxHitPoints < 0) c->maxHitPoints = 0;
    henchmenDefeatMission(dispatch);
    c->defeated = 1;
    OSReport("qrm_boss: beaten\n");
}

// Allows one fight at a time. If the nodes are lacking, the mission is deleted before sBoss is
// set, so its destructor touches neither the meter nor the saved state.
void setupHookBoss(AIDispatch* dispatch, const char*) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    if (sBoss != nullptr) {
        OSReport("qrm_boss: a fight is on already; no second one\n");
        return;
    }
    auto* m = new QRMBossMission(c);
    m->setDispatch(dispatch);
    if (!m->findNodes()) {
        delete m;
        return;
    }
    sBoss = m;
    dispatch->push(m);
}

void qrmBossMessageHandler(AIDispatch* dispatch, const mud::Message& message) {
    QRMBossMission* boss = sBoss;
    // The dispatch must be the live boss's own, so damage sent to another critter does not reach
    // him. The type is tested before the message is read as damage.
    if (boss == nullptr || boss->dispatch != dispatch ||
        message.type != TandrelDamageMessage::kType)
        return;
    boss->handleDamage(&message.as<TandrelDamageMessage>());
}

}  // namespace game
