/*
 * Moves a bee through its attack: it rises from home to a random hover point, bobs there, pulls
 * back, aims, dashes at the active child and starts over at home. Positions are set through
 * place(), and contact() makes its own box test during the dash. A shared count limits how many
 * bees start an attack; a bee holds its share from the pull back to the end of the dash. A damage
 * message only sets health to 0, and the next update() turns that into a knock or, with no hits
 * left, the fatal fall.
 */
#include "main/enemies/BeeAttackMission.h"

#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CellSet.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Popsicle.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenControl.h"
#include "main/player/SquadController.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kAimRate = 100.0f;
// Divided by dt where it is used, so the turn allowed in one update comes to 1000 whatever the
// frame time.
constexpr float kFullTurn = 1000.0f;
constexpr float kNoLength = 1e-6f;
constexpr unsigned kFlyAfterDash = 3;

bent::Vec3f unitOr(const bent::Vec3f& v, const bent::Vec3f& otherwise) {
    const float len = v.length();
    return len > kNoLength ? v * (1.0f / len) : otherwise;
}

bent::Vec3f flat(const bent::Vec3f& v) { return bent::Vec3f(v.x, v.y, 0.0f); }

void playNamed(Critter* c, const char* name, unsigned flags) {
    c->setAnim(critteranim::findOrAdd(name, -1, 0), flags, 0);
}

}  // namespace

PerLevelCount& BeeAttackMission::attackingBees() {
    static PerLevelCount count;
    return count;
}

mud::GameStateVar& BeeAttackMission::newHiveOpened() {
    static mud::GameStateVar v("newHiveOpened", 0.0f);
    return v;
}

BeeAttackMission::BeeAttackMission(Critter* c) {
    if (c == nullptr) return;
    c->alert = 1;
    home = c->position;
    // Draws of 0 to 100 put the hover point within 2 of home on both horizontal axes and 2.25 to
    // 3.75 above it.
    hoverPoint = home + bent::Vec3f(2.0f - bent::rrand(0.0f, 100.0f) * 0.04f,
                                    2.0f - bent::rrand(0.0f, 100.0f) * 0.04f,
                                    3.75f - bent::rrand(0.0f, 100.0f) * 0.015f);
    direction = unitOr(hoverPoint - c->position, bent::Vec3f(0.0f, 0.0f, 1.0f));
    const char* fx = kCrashFX;
    if (c->species != nullptr) {
        const mud::ConfigTable& t = c->species->config;
        // Speeds and ranges up to 10000, times up to ten minutes.
        maxAttackSpeed = t.getFloat("maxAttackSpeed", 40.0f, 0.0f, 10000.0f);
        delayAfterPullBack = t.getFloat("delayAfterPullBack", 0.1f, 0.0f, 600.0f);
        minAttackDelay = t.getFloat("minAttackDelay", 0.5f, 0.0f, 600.0f);
        maxAttackDelay = t.getFloat("maxAttackDelay", 3.0f, 0.0f, 600.0f);
        maxAttackRange = t.getFloat("maxAttackRange", 20.0f, 0.0f, 10000.0f);
        numHits = std::trunc(t.getFloat("numHits", 3.0f, 1.0f, 1000.0f));
        maxAttackingBees = std::trunc(t.getFloat("maxAttackingBees", 2.0f, 0.0f, 1000.0f));
        waitTimeAfterHit = t.getFloat("waitTimeAfterHit", 1.0f, 0.0f, 600.0f);
        invulnerableToGeometryTime = t.getFloat("invulnerableToGeometryTime", 0.5f, 0.0f, 600.0f);
        fx = t.getString("beeDeadFX", kCrashFX);
    }
    delayStep = maxAttackDelay / 100.0f;
    beeDeadFX = fx != nullptr ? fx : "";
    hitsLeft = static_cast<int32_t>(numHits);
    // Needs delayStep from above: with the defaults of 0.5 and 3.0 the draw lies between 0.5 and
    // 3.5 seconds.
    drawAttackTimer();
    mud::GameStateVar& opened = newHiveOpened();
    // The first bee made after the flag was raised clears the shared count and lowers the flag, so
    // later bees leave the count alone.
    if (opened.get() == 1.0f) {
        attackingBees().set(0);
        opened = 0.0f;
    }
}

BeeAttackMission::~BeeAttackMission() {
    uncount();
    if (Critter* c = getCritter()) c->alert = 0;
}

void BeeAttackMission::count() {
    if (counted) return;
    counted = true;
    attackingBees().add(1);
}

void BeeAttackMission::uncount() {
    if (!counted) return;
    counted = false;
    attackingBees().add(-1);
}

void BeeAttackMission::drawAttackTimer() {
    attackTimer = minAttackDelay + bent::rrand(0.0f, 100.0f) * delayStep;
}

// The cell is looked up along the way from the old position to the new, so this must come before
// the warp. Without a next cell the present one is kept.
void BeeAttackMission::place(const bent::Vec3f& p, const bent::Quat4f& q) {
    Critter* c = getCritter();
    mud::Cell* cell = c->getThingCell();
    if (cell != nullptr) {
        mud::Cell* next = cell->getNextCell(c->position, p);
        if (next != nullptr) cell = next;
    }
    c->warp(p, q, cell);
}

// Uses the bee's cells and matrix at the moment of the call, so it must be called before the bee
// is moved elsewhere. An empty name plays nothing.
void BeeAttackMission::playEffect(const char* name) {
    Critter* c = getCritter();
    if (name == nullptr || name[0] == '\0') return;
    twig::CellSet cells;
    c->getEffectCells(&cells);
    bent::Mat4f m;
    c->getWorldMatrix(&m);
    mud::EffectHandle once;
    once.init(name, cells, 0, nullptr, &m, -1);
}

bent::Quat4f BeeAttackMission::turnedTo(const Critter* child, float rate) const {
    const Critter* c = getCritter();
    if (child == nullptr) return c->orientation;
    bool done = false;
    return calcTurnToDirection(c->orientation, flat(child->position - c->position), rate, done);
}

// direction points at the target and PULL_BACK moves against it. From 15, losing 30 per second,
// the speed reaches 0.3 after 0.49 seconds, about 3.75 back. The attacking place is taken here,
// not at the dash, so that no other bee takes it in between.
void BeeAttackMission::pullBack(const Critter* child) {
    Critter* c = getCritter();
    state = PULL_BACK;
    dashTarget = child->position + bent::Vec3f(0.0f, 0.0f, kDashUp);
    direction = unitOr(dashTarget - c->position, c->orientation.transformYAxis());
    speed = 15.0f;
    playNamed(c, "charge", AIBase::kLoopAnim);
    count();
}

void BeeAttackMission::dash(const Critter* child) {
    Critter* c = getCritter();
    state = DASH;
    speed = 10.0f;
    dashTime = 0.0f;
    dashStartHeight = c->position.z;
    swoopPhase = kPi * 0.5f;
    dashTarget = child->position + bent::Vec3f(0.0f, 0.0f, kDashUp);
    direction = unitOr(flat(dashTarget - c->position), flat(c->orientation.transformYAxis()));
    // The facing used as the fallback has lost its vertical part and is nearly 0 when the bee
    // faces straight up or down; without this it would dash on the spot.
    if (direction.lengthSquared() < 0.5f) direction = bent::Vec3f(0.0f, 1.0f, 0.0f);
    playNamed(c, "charge", AIBase::kLoopAnim);
}

// direction points at the child and flight() moves against it, so the bee is thrown away from the
// child. Each call takes one of hitsLeft, whatever damage the message carried.
void BeeAttackMission::beenHit() {
    Critter* c = getCritter();
    const Critter* child = getActiveChild();
    const bent::Vec3f facing = flat(c->orientation.transformYAxis());
    direction = child != nullptr ? unitOr(flat(child->position - c->position), facing) : facing;
    --hitsLeft;
    speed = 5.0f;
    fallAcceleration = 0.0f;
    spinAngle = 0.0f;
    if (hitsLeft <= 0) {
        state = FALL;
        flightTimer = 1.5f;
        verticalSpeed = 5.0f;
        c->hitPoints = -1;
        playEffect(beeDeadFX.c_str());
        uncount();
        return;
    }
    // A knock leads to AIM and then a dash, so a bee hit before its attack must take a place too,
    // even when that goes over maxAttackingBees.
    if (state == RISE || state == HOVER) count();
    state = KNOCKED;
    flightTimer = 1.0f;
    verticalSpeed = 4.3f;
    spinRate = 7.0f + bent::rrand(0.0f, 100.0f) * 0.1f;
    c->hitPoints = 1;
}

// The downward pull itself grows from 0 by 25 per second, so the bee first carries on upwards and
// then drops ever faster. Returns true once flightTimer has run out: after 1 second for a knock,
// 1.5 for the fall.
bool BeeAttackMission::flight(float spinFall) {
    Critter* c = getCritter();
    const float dt = kitFrameSeconds(dispatch);
    bent::Vec3f p = c->position - direction * (speed * dt);
    speed = std::fmax(0.0f, speed - 2.0f * dt);
    p.z += verticalSpeed * dt;
    verticalSpeed -= fallAcceleration * dt;
    fallAcceleration += 25.0f * dt;
    bent::Quat4f q;
    // About the world X axis alone: the heading is dropped.
    if (spinAngle != 0.0f)
        q = bent::Quat4f(std::sin(spinAngle * 0.5f), 0.0f, 0.0f, std::cos(spinAngle * 0.5f));
    place(p, q);
    spinAngle -= spinFall * dt;
    flightTimer -= dt;
    return flightTimer <= 0.0f;
}

bool BeeAttackMission::contact() {
    Critter* c = getCritter();
    if (dashTime >= kMaxDashTime) return true;
    // The factor applies to the squared range: with 20 the dash ends beyond the square root of
    // 600, about 24.5, from its target.
    if ((c->position - dashTarget).lengthSquared() > 1.5f * maxAttackRange * maxAttackRange)
        return true;
    const Popsicle* ice = c->getPopsicle();
    mud::Sim* sim = mud::g_sim;
    if (ice == nullptr || sim == nullptr || sim->thingTree == nullptr) return false;
    bent::BoundingBox box;
    ice->getPopsicleBounds(c->position, &box);
    mud::SimCollisionResult hit;
    if (!sim->thingTree->collideBox(c, box, kContactMask, &hit)) return false;
    const Critter* other = hit.thing != nullptr ? hit.thing->isCritter() : nullptr;
    if (other == nullptr) {
        if (dashTime < invulnerableToGeometryTime) return false;
        playEffect(kCrashFX);
        return true;
    }
    const SquadController* squad = SquadController::getController();
    if (squad == nullptr || !squad->isOrlimont(other)) return false;
    playEffect(kExplodeFX);
    return true;
}

// Gives the attacking place back in both cases. A bee with critterBox set gets one dash and is
// destroyed; others reappear at home with full hits. direction is worked out from home because the
// move there comes last.
bent::DispatchResult BeeAttackMission::endDash() {
    Critter* c = getCritter();
    uncount();
    if (critterBox != 0) {
        c->destroyThing();
        return bent::DISPATCH_POP;
    }
    state = RISE;
    speed = 0.0f;
    approaching = 1;
    drawAttackTimer();
    hitsLeft = static_cast<int32_t>(numHits);
    direction = unitOr(hoverPoint - home, bent::Vec3f(0.0f, 0.0f, 1.0f));
    playNamed(c, "fly_1", kFlyAfterDash);
    place(home, c->orientation);
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult BeeAttackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // A hit during KNOCKED is not counted: the else branch puts the health back to 1.
    if (c->hitPoints == 0 && state != KNOCKED) {
        beenHit();
    } else {
        c->hitPoints = 1;
        if (c->maxHitPoints < 1) c->maxHitPoints = 1;
    }
    // Cleared on every update and set again only by DASH, so it is 1 only while the bee dashes.
    c->targetable = 0;
    const Critter* child = getActiveChild();
    const float dt = kitFrameSeconds(dispatch);
    switch (state) {
        case RISE: {
            place(c->position + direction * speed, c->orientation);
            if ((c->position - hoverPoint).length() < kHoverReach) approaching = 0;
            if (approaching != 0) {
                speed = std::fmin(speed + 0.5f * dt, 1.0f);
            } else {
                speed -= 2.0f * dt;
                if (speed < 0.0f) {
                    state = HOVER;
                    // The place where the braking ended, not hoverPoint, so bobbing starts without
                    // a jump; the phases of 0 make the first offset 0.
                    hoverCentre = c->position;
                    speed = 0.0f;
                    for (int i = 0; i < 3; ++i) {
                        bobRate[i] = bent::rrand(0.0f, 100.0f) * 0.06f;
                        bobPhase[i] = 0.0f;
                    }
                }
            }
            break;
        }
        case HOVER: {
            const bent::Vec3f p = hoverCentre + bent::Vec3f(0.3f * std::sin(bobPhase[0]),
                                                            0.4f * std::sin(bobPhase[1]),
                                                            0.2f * std::sin(bobPhase[2]));
            for (int i = 0; i < 3; ++i) bobPhase[i] += bobRate[i] * dt;
            const float rate = c->species != nullptr ? c->species->attackSpinRate : 360.0f;
            place(p, turnedTo(child, rate));
            if (child == nullptr) break;
            if ((child->position - c->position).length() >= maxAttackRange) {
                drawAttackTimer();
                break;
            }
            attackTimer -= dt;
            // The timer stays spent while the places are taken, so the bee attacks as soon as one
            // is free.
            if (attackTimer > 0.0f || float(attackingBees().get()) >= maxAttackingBees) break;
            pullBack(child);
            break;
        }
        case PULL_BACK:
            place(c->position - direction * (speed * dt), c->orientation);
            speed -= 30.0f * dt;
            if (speed <= 0.3f) {
                state = AIM;
                attackTimer = delayAfterPullBack;
            }
            break;
        case AIM:
            if (child == nullptr) {
                // No one to dash at: back to hovering here.
                uncount();
                state = HOVER;
                hoverCentre = c->position;
                break;
            }
            place(c->position, turnedTo(child, kAimRate));
            attackTimer -= dt;
            if (attackTimer <= 0.0f) dash(child);
            break;
        case DASH: {
            c->targetable = 1;
            bent::Vec3f p = c->position + direction * (speed * dt);
            if (swoopPhase <= kPi) {
                // A quarter of a cosine: at pi / 2 the height is the start's, at pi the target's.
                // From 5 down to 2, the end gives 5 - (-1) * (2 - 5) = 2, after about 0.63
                // seconds. Beyond pi the height stays as it is.
                p.z = dashStartHeight - std::cos(swoopPhase) * (dashTarget.z - dashStartHeight);
                swoopPhase += 2.5f * dt;
            }
            place(p, c->orientation);
            speed = std::fmin(speed + 10.0f * dt, maxAttackSpeed);
            dashTime += dt;
            if (contact()) return endDash();
            break;
        }
        case KNOCKED:
            if (flight(spinRate)) {
                state = AIM;
                attackTimer = waitTimeAfterHit;
                // Clears the tilt of the spin first, as turnedTo() starts from the present
                // orientation.
                place(c->position, bent::Quat4f());
                place(c->position, turnedTo(child, kFullTurn / dt));
                playNamed(c, "fly_1", AIBase::kLoopAnim);
            }
            break;
        case FALL:
            if (flight(18.0f)) {
                c->destroyThing();
                return bent::DISPATCH_POP;
            }
            break;
        default:
            break;
    }
    return bent::DISPATCH_YIELD;
}

void beeAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr && dispatch->getCritter() != nullptr)
        dispatch->push(new BeeAttackMission(dispatch->getCritter()));
}

void beeCritterboxAttackMission(AIDispatch* dispatch) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    auto* bee = new BeeAttackMission(dispatch->getCritter());
    bee->critterBoxBee();
    dispatch->push(bee);
}

namespace {

// The bee mission is not made here: the control is given the function that makes and pushes it.
void setupWith(AIDispatch* dispatch, HenchmenControl::AttackFactory attack) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    auto* control = new HenchmenControl(nullptr, dispatch->getCritter());
    dispatch->push(control);
    control->setWalkMission(nullptr);
    control->setAttackMission(attack);
}

}  // namespace

void setupBee(AIDispatch* dispatch, const char*) { setupWith(dispatch, beeAttackMission); }

void setupBeeCritterBox(AIDispatch* dispatch, const char*) {
    setupWith(dispatch, beeCritterboxAttackMission);
}

void beeMessageHandler(AIDispatch* dispatch, const mud::Message& message) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr || message.type != TandrelDamageMessage::kType) return;
    // Only marks the hit for update(). Further messages before the next update find 0 and change
    // nothing, so together they count as one hit.
    if (c->hitPoints >= 1) c->hitPoints = 0;
}

}  // namespace game
