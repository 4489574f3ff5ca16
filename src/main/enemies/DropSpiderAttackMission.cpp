/*
 * Drives a dropping spider as a state machine that update() advances on each call. The constructor
 * takes a spawn offset, moves the critter and fixes the landing point; the usual round is then
 * WAIT, TO_LANDING, WATCH, RUN, CROUCH, LEAP and back to TO_LANDING. One timer serves WAIT, WATCH,
 * CROUCH and LEAP in turn, so a change of state has to leave it fit for the next one. The message
 * handler merely sets hitPoints to 0; update() sees that and enters DEFEAT, after which end()
 * destroys the critter.
 */
#include "main/enemies/DropSpiderAttackMission.h"

#include <cmath>
#include <cstring>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/DropSpiderHangMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenControl.h"
#include "main/inventions/Item.h"
#include "main/shell/Globals.h"

namespace game {

PerLevelCount giNumSpidersActive;

namespace {

constexpr float kOffsets[DropSpiderAttackMission::kSpawnOffsets] = {-2.5f, 0.75f,  2.5f,   -0.75f,
                                                                    1.75f, -1.25f, -1.75f, 1.25f};
constexpr float kArrive = 1.0f;
constexpr float kStuckMove = 0.1f;
constexpr float kSettled = 0.001f;
constexpr float kLeapSettleTime = 0.5f;
constexpr float kDropBelow = 0.75f;
constexpr float kNoLength = 1e-6f;

bent::Vec3f flatUnit(const bent::Vec3f& v, const bent::Vec3f& otherwise) {
    const bent::Vec3f f(v.x, v.y, 0.0f);
    const float len = f.length();
    return len > kNoLength ? f * (1.0f / len) : otherwise;
}

float flatDistance(const bent::Vec3f& a, const bent::Vec3f& b) {
    return std::sqrt(flatDistanceSquared(a, b));
}

}  // namespace

PerLevelCount& DropSpiderAttackMission::spawnIndex() {
    static PerLevelCount index;
    return index;
}

// The second modulo keeps a negative i inside the table: -1 % 8 is -1, plus 8 is 7, which picks
// 1.25.
float DropSpiderAttackMission::spawnOffset(int i) {
    return kOffsets[((i % kSpawnOffsets) + kSpawnOffsets) % kSpawnOffsets];
}

// With index 0 the offset is -2.5, so a spider made at (10, 20, 5) gets its landing point at (7.5,
// 22.5, 5) and is moved to (8.125, 18, 5). Without a species the field defaults stand, which is
// why healthItem is filled first.
DropSpiderAttackMission::DropSpiderAttackMission(Critter* c) {
    std::strcpy(healthItem, "health");
    if (c == nullptr) return;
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
        giveHealthWhenPlayerLessThan =
            t.getFloat("giveHealthWhenPlayerLessThan", 25.0f, -1e9f, 1e9f);
        percentageChanceOfGivingHealth =
            t.getFloat("percentageChanceOfGivingHealth", 10.0f, 0.0f, 100.0f);
        const char* item = t.getString("healthItem", "health");
        bent::strlcpy(healthItem, item != nullptr ? item : "", sizeof healthItem);
    }
    c->alert = 1;
    const int i = spawnIndex().get();
    const float o = spawnOffset(i);
    const bent::Vec3f p = c->position;
    // The anchor is searched from the critter's current position, so this has to come before
    // warp() moves it.
    threadTop = threadAnchorAbove(c);
    landingPoint = bent::Vec3f(p.x + o, p.y + 2.5f, p.z);
    c->warp(bent::Vec3f(p.x + 0.75f * o, p.y - 2.0f, p.z), c->orientation, c->getThingCell());
    speed = 0.0f;
    spawnIndex().set((i + 1) % kSpawnOffsets);
    // Up to 100 * 0.03 = 3 s, which staggers spiders made together.
    timer = bent::rrand(0.0f, 100.0f) * 0.03f;
}

DropSpiderAttackMission::~DropSpiderAttackMission() {
    thread.stop(true);
    if (Critter* c = getCritter()) c->alert = 0;
}

void DropSpiderAttackMission::playNamed(const char* name, unsigned flags) {
    getCritter()->setAnim(critteranim::findOrAdd(name, -1, 0), flags, 0);
}

void DropSpiderAttackMission::run() {
    playNamed("run", AIBase::kLoopAnim);
    dispatch->setAnimRate(kRunAnimRate);
}

// Fixes the leap in advance: direction and both speeds are set here and LEAP does not aim again,
// so a child that moves during the pause can be missed. With the child straight above or below,
// the spider's own forward axis is used, or +y if that is vertical too.
void DropSpiderAttackMission::crouch(const Critter* child) {
    const Critter* c = getCritter();
    state = CROUCH;
    direction = flatUnit(child->position - c->position,
                         flatUnit(c->orientation.transformYAxis(), bent::Vec3f(0.0f, 1.0f, 0.0f)));
    speed = attackSpeed;
    verticalSpeed = 8.0f;
    playNamed("attack", AIBase::kOnceAnim);
    timer = pauseBeforeAttack;
}

void DropSpiderAttackMission::backToWatch() {
    playNamed("idle", AIBase::kLoopAnim);
    state = WATCH;
    timer = pauseAfterAttack;
}

void DropSpiderAttackMission::beenHit() {
    Critter* c = getCritter();
    const Critter* child = getActiveChild();
    const bent::Vec3f back =
        flatUnit(c->orientation.transformYAxis() * -1.0f, bent::Vec3f(0.0f, -1.0f, 0.0f));
    state = DEFEAT;
    direction = child != nullptr ? flatUnit(c->position - child->position, back) : back;
    speed = 7.0f;
    verticalSpeed = 10.0f;
    defeatTimer = 1.5f;
    playNamed("defeat", AIBase::kOnceAnim);
    // update() calls beenHit() whenever hitPoints is 0, so -1 keeps the defeat from starting over
    // each frame; the message handler leaves values below 1 alone.
    c->hitPoints = -1;
    c->targetable = 0;
    c->defeated = 1;
}

void DropSpiderAttackMission::drawThread() {
    // Standing on something, it has left its thread for good.
    if (!threadDone && dispatch->getReferenceFrame() != nullptr) {
        // Latched, because the reference frame may be null again during a leap and the thread must
        // not come back then.
        threadDone = true;
        thread.stop(true);
    }
    if (!threadDone) drawSpiderThread(thread, getCritter(), threadTop);
}

bent::DispatchResult DropSpiderAttackMission::end() {
    Critter* c = getCritter();
    if (bossSpawned) {
        bossSpawned = false;
        giNumSpidersActive.add(-1);
    }
    // The tests run left to right, so the chance is rolled only while the group's health is low
    // enough. With the defaults that means 25 or less, and then about one defeat in ten leaves an
    // item.
    if (globals.getGroupHealth() <= giveHealthWhenPlayerLessThan &&
        bent::rrand(0.0f, 100.0f) < percentageChanceOfGivingHealth && healthItem[0] != '\0')
        createDynamicItem(c->position - bent::Vec3f(0.0f, 0.0f, kDropBelow), c->getThingCell(),
                          c->orientation, healthItem, -1);
    c->destroyThing();
    return bent::DISPATCH_POP;
}

bent::DispatchResult DropSpiderAttackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // Tested ahead of the switch so that a hit interrupts whichever state is running and DEFEAT
    // already applies in this call.
    if (c->hitPoints == 0) beenHit();
    const Critter* child = getActiveChild();
    const float dt = kitFrameSeconds(dispatch);
    const float full = c->species != nullptr ? c->species->attackSpinRate : 360.0f;
    bool done = false;
    switch (state) {
        case WAIT:
            timer -= dt;
            if (timer <= 0.0f) {
                state = TO_LANDING;
                run();
            }
            break;
        case TO_LANDING: {
            const bent::Quat4f q =
                calcTurnToDirection(c->orientation, landingPoint - c->position, full * 0.5f, done);
            const bent::Vec3f before = c->position;
            dispatch->tryMoveGravity(q, q.transformYAxis() * speed, true, false, true);
            if (flatDistance(c->position, landingPoint) >= kArrive) {
                speed += 10.0f * dt;
                if (speed > maxRunSpeed) {
                    speed = maxRunSpeed;
                    if ((c->position - before).length() < kStuckMove) state = RUN;
                }
            } else {
                // Braking from the default 6 takes 0.3 s and covers about 6 * 6 / (2 * 20) = 0.9
                // units, just under the kArrive radius of 1, so the spider comes to rest near the
                // landing point.
                speed -= 20.0f * dt;
                if (speed <= 0.0f) backToWatch();
            }
            break;
        }
        case WATCH:
            // The timer stands still without a child; the rest of the pause is served once one is
            // active.
            if (child == nullptr) {
                dispatch->sit(c->orientation);
                break;
            }
            dispatch->sit(
                calcTurnToDirection(c->orientation, child->position - c->position, full, done));
            timer -= dt;
            if (timer > 0.0f) break;
            if ((child->position - c->position).length() >= attackTriggerDistance) {
                // Too far off: the distance is measured again after a random wait of up to 0.5 s.
                timer = bent::rrand(0.0f, 100.0f) * 0.005f;
            } else {
                state = RUN;
                run();
            }
            break;
        case RUN: {
            if (child == nullptr) {
                backToWatch();
                break;
            }
            const bent::Quat4f q =
                calcTurnToDirection(c->orientation, child->position - c->position, full, done);
            dispatch->tryMoveGravity(q, q.transformYAxis() * speed, true, false, true);
            speed = std::fmin(speed + 10.0f * dt, maxRunSpeed);
            // The strike is tested first, so a child within reach is attacked even when the spider
            // has strayed beyond maxDistanceToRoam. Going back needs no new clip, as the run is
            // already playing.
            if ((child->position - c->position).length() < strikingDistance)
                crouch(child);
            else if (flatDistance(c->position, landingPoint) > maxDistanceToRoam)
                state = TO_LANDING;
            break;
        }
        case CROUCH:
            // The timer leaves this state at or just below 0 and LEAP counts up from there, so it
            // becomes the time since take-off without being reset.
            timer -= dt;
            if (timer <= 0.0f) state = LEAP;
            break;
        case LEAP: {
            const float before = c->position.z;
            const bent::Vec3f v(direction.x * speed, direction.y * speed, verticalSpeed);
            dispatch->tryMoveGravity(c->orientation, v, true, false, false);
            verticalSpeed -= 20.0f * dt;
            speed -= 3.0f * dt;
            timer += dt;
            // verticalSpeed starts at 8 and loses 20 per second, so it passes 0 after 0.4 s, where
            // the height hardly changes. Waiting for kLeapSettleTime, 0.5 s, keeps that peak from
            // being taken for the landing.
            if ((timer > kLeapSettleTime && std::fabs(c->position.z - before) < kSettled) ||
                timer > kMaxLeapTime) {
                state = TO_LANDING;
                run();
                speed = 0.0f;
            }
            break;
        }
        case DEFEAT: {
            const bent::Vec3f v(direction.x * speed, direction.y * speed, verticalSpeed);
            verticalSpeed -= 30.0f * dt;
            dispatch->tryMoveGravity(c->orientation, v, false, false, true);
            // From 7, losing 6 per second, the slide ends after about 1.17 s of the 1.5 s defeat;
            // the floor of 0 prevents a slide backwards.
            speed = std::fmax(0.0f, speed - 6.0f * dt);
            defeatTimer -= dt;
            // Returns past the thread drawing below, since end() has destroyed the critter.
            if (defeatTimer <= 0.0f) return end();
            break;
        }
        default:
            break;
    }
    if (state != DEFEAT)
        drawThread();
    else
        thread.stop(true);
    return bent::DISPATCH_YIELD;
}

// Constructing the mission already warps the critter and uses up a spawn index, so it is made only
// when it will be pushed.
void dropSpiderAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr && dispatch->getCritter() != nullptr)
        dispatch->push(new DropSpiderAttackMission(dispatch->getCritter()));
}

void bossDropSpiderAttackMission(AIDispatch* dispatch) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    auto* spider = new DropSpiderAttackMission(dispatch->getCritter());
    spider->bossSpawned = true;
    dispatch->push(spider);
}

void setupDropSpider(AIDispatch* dispatch, const char*) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    auto* control = new HenchmenControl(nullptr, dispatch->getCritter());
    dispatch->push(control);
    control->setWalkMission(nullptr);
    control->setIdleMission(dropSpiderHangMission);
    control->setAttackMission(dropSpiderAttackMission);
}

// Sets 0 whatever the damage was; a spider at 0 or -1 is left alone, so further hits do not
// restart its defeat.
void dropSpiderMessageHandler(AIDispatch* dispatch, const mud::Message& message) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr || message.type != TandrelDamageMessage::kType) return;
    if (c->hitPoints >= 1) c->hitPoints = 0;
}

}  // namespace game
