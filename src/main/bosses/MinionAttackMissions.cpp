/*
 * Drives four minion fights with one shared state machine; a MinionKind row and the functions
 * release(), startAttack() and onHit() hold what differs. A setup function pushes a henchmen
 * control, whose attack factory pushes the mission. Damage messages find that mission by its
 * dispatch and set beenHit, which the next update() uses up. The usual cycle is state 0 (start the
 * clip), 1 (release), 2 (pause between throws) and 3 (pause after the volley). A counted hit leads
 * to the reaction in state 5 or 7, and a finished stage to a run in state 4, which ends in a pause
 * before the cycle resumes.
 */
#include "main/bosses/MinionAttackMissions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "elem/bent/math/Mat4f.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/bosses/BossMeterHooks.h"
#include "main/bosses/GorbmanBossMissions.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/WorldQueries.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenControl.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Projectile.h"

namespace game {

namespace {

constexpr const char* kFxJoint = "m_fx";
constexpr const char* kDefaultLocatorPrefix = "playerLocation";

// Message handlers get a dispatch but no mission, so this list lets findFor() lead from one to the
// other. It doesn't own its entries: constructors add them and destructors take them out.
std::vector<MinionAttackMission*>& liveMissions() {
    static std::vector<MinionAttackMission*> all;
    return all;
}

// Prefers the key "attackSpinRate", then the species' turn speed, then 360. Unlike the two readers
// below, it needs a non-null critter.
float spinRate(const Critter* c) {
    const float fallback = c->species != nullptr ? c->species->turnSpeed : 360.0f;
    return c->species != nullptr
               ? c->species->config.getFloat("attackSpinRate", fallback, 0.0f, 1e5f)
               : fallback;
}

const char* kindString(const Critter* c, const char* key, const char* def) {
    return c != nullptr && c->species != nullptr ? c->species->config.getString(key, def) : def;
}

int countKey(const Critter* c, const char* key, float def) {
    const float v = c != nullptr && c->species != nullptr
                        ? c->species->config.getFloat(key, def, -1e6f, 1e6f)
                        : def;
    // Cuts toward zero, then lifts to 1: 2.7 gives 2, and 0 or -4 gives 1. Stages and hits per
    // stage are thus at least one, as the health product requires.
    return std::max(1, static_cast<int>(v));
}

// The horizontal facing of the critter.
bent::Vec3f facing(const Critter* c) {
    bent::Vec3f f = c->orientation.transformYAxis();
    f.z = 0.0f;
    // When he faces straight up or down no horizontal part is left, so world Y stands in and
    // callers get a unit vector.
    return f.lengthSquared() > 0.0f ? f.normalized() : bent::Vec3f(0.0f, 1.0f, 0.0f);
}

}  // namespace

// The initial values above are the ones that stay when there is no critter. With a critter they
// are replaced by the species' config, or by the same defaults when the species is missing.
MinionAttackMission::MinionAttackMission(Critter* critter, const MinionKind& k)
    : kind(k),
      throwsLeft(0),
      hitsLeft(0),
      pauseBetweenThrows(0.0f),
      pauseAfterAttack(1.0f),
      numThrowsInAttack(3),
      attackFrame(0.6f),
      numHitsStage1(2),
      repeatsLeft(3),
      recoveryTime(2.0f),
      invulnerableTimeAfterHit(0.9f),
      maxRunSpeed(10.0f),
      pauseAfterCharge(2.0f),
      attackFXSpeed(15.0f) {
    state = kind.initialState;
    // Must come before the early return, so that each mission is in the list for its whole life.
    liveMissions().push_back(this);
    if (critter == nullptr) return;
    // The fields read the species through getCritter once pushed; here the
    // critter is given.
    const mud::ConfigTable* t = critter->species != nullptr ? &critter->species->config : nullptr;
    auto f = [t](const char* name, float def, float lo, float hi) {
        return t != nullptr ? t->getFloat(name, def, lo, hi) : def;
    };
    pauseBetweenThrows = f(kind.pauseKey, 0.0f, 0.0f, 3600.0f);
    pauseAfterAttack = f("pauseAfterAttack", 1.0f, 0.0f, 3600.0f);
    numThrowsInAttack = static_cast<int32_t>(f("numThrowsInAttack", 3.0f, 0.0f, 1e6f));
    attackFrame = f("attackFrame", 0.6f, 0.0f, 1.0f);
    numHitsStage1 = hitsPerStage(critter);
    repeatsLeft = stages(critter);
    recoveryTime = f("recoveryTime", 2.0f, 0.0f, 3600.0f);
    invulnerableTimeAfterHit = f("invulnerableTimeAfterHit", 0.9f, 0.0f, 3600.0f);
    // startRun() divides by this speed, so the lower bound has to stay above zero.
    maxRunSpeed = f("maxRunSpeed", 10.0f, kMinRunSpeed, 1e4f);
    pauseAfterCharge = f("pauseAfterCharge", 2.0f, 0.0f, 3600.0f);
    attackFXSpeed = f("attackFXSpeed", 15.0f, 0.0f, 1e4f);
    throwsLeft = numThrowsInAttack;
    hitsLeft = numHitsStage1;
    critter->alert = 1;
    if (kind.clearTouchAtStart) critter->touchDamageEnabled = 0;
    // Kinds whose row sets both health flags are filled up twice: by the setup function and again
    // here, when the attack begins.
    if (kind.healthByMission) setHealthAndMeter(critter, kind);
}

MinionAttackMission::~MinionAttackMission() {
    std::vector<MinionAttackMission*>& all = liveMissions();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (Critter* c = getCritter()) c->alert = 0;
}

// Null when no attack mission runs on this dispatch, for example while the henchmen control has
// not started one; the hit is then dropped.
MinionAttackMission* MinionAttackMission::findFor(const AIDispatch* d) {
    if (d == nullptr) return nullptr;
    for (MinionAttackMission* m : liveMissions())
        if (m->dispatch == d) return m;
    return nullptr;
}

int MinionAttackMission::hitsPerStage(const Critter* c) {
    return countKey(c, "numHitsStage1", 2.0f);
}
int MinionAttackMission::stages(const Critter* c) {
    return countKey(c, "numTimesStage1Repeats", 3.0f);
}

// Each counted hit costs one point, so the health is the number of hits the whole fight takes: 2
// hits by 3 stages gives 6 by default. The meter starts full at that number, and the maximum is
// raised if needed but not lowered.
void MinionAttackMission::setHealthAndMeter(Critter* c, const MinionKind& k) {
    if (c == nullptr) return;
    const int health = hitsPerStage(c) * stages(c);
    c->hitPoints = health;
    if (c->maxHitPoints < health) c->maxHitPoints = health;
    bossmeter::setPath(kindString(c, "bossHUDPath", k.hudPath));
    bossmeter::show(true, static_cast<float>(health), static_cast<float>(health));
}

float MinionAttackMission::key(const char* name, float def, float lo, float hi) const {
    const Critter* c = getCritter();
    return c != nullptr && c->species != nullptr ? c->species->config.getFloat(name, def, lo, hi)
                                                 : def;
}

const char* MinionAttackMission::missileFX() const {
    return kindString(getCritter(), "missileFX", kind.missileFX);
}

bool MinionAttackMission::childPosition(bent::Vec3f* at) const {
    const Critter* child = getActiveChild();
    // The minion may itself be the active child; it then counts as having no target.
    if (child == nullptr || child == getCritter()) return false;
    *at = child->position;
    return true;
}

bent::Vec3f MinionAttackMission::effectPoint() const {
    const Critter* c = getCritter();
    bent::Mat4f m;
    if (getAttachmentXform(c, kFxJoint, &m)) return m.getRow(3);
    // A body without the joint fires from the critter's own position.
    return c->position;
}

void MinionAttackMission::launch(const bent::Vec3f& start, const bent::Vec3f& velocity,
                                 const bent::Vec3f& acceleration) {
    Critter* c = getCritter();
    ProjectileData* data = ProjectileData::find(missileFX());
    if (c == nullptr || data == nullptr) return;
    Projectile* p = Projectile::make(start, c->getThingCell(), velocity, acceleration, c);
    if (p != nullptr) p->initWithEffectHandle(nullptr, data, 1, 0);
}

void MinionAttackMission::startAttack() {
    playClip(dispatch, kind.attackAnim, false);
    dispatch->setAnimRate(kind.attackRate);
}

// Starts the reaction but leaves hitsLeft alone; hitReaction() lowers it once the recovery time is
// over.
void MinionAttackMission::takeHit() {
    Critter* c = getCritter();
    state = kind.hitState;
    c->decreaseHealth(1);
    // Since the counters still include this hit, 1 and 1 mark the last one of the fight. He then
    // slumps for a second longer and counts as defeated.
    if (hitsLeft <= 1 && repeatsLeft <= 1) {
        playClip(dispatch, "hit_slump", false);
        timer = recoveryTime + 1.0f;
        c->defeated = 1;
    } else {
        playClip(dispatch, kind.hitAnim, false);
        timer = recoveryTime;
    }
    // Gives the kind a chance to drop what it holds, as DVW1 does with its puff.
    onHit();
}

// Picks a locator point and sets up the run's clocks. A "responseLocatorPrefix" in the config
// outranks the prefix passed in.
void MinionAttackMission::startRun(const char* prefix) {
    Critter* c = getCritter();
    const char* p = kindString(c, "responseLocatorPrefix", prefix);
    const int count = static_cast<int>(key("numDestinationPoints", 3.0f, 0.0f, 1e6f));
    destination = getRandomLocatorNodePos(p, count, kDestinationDistance, c->position);
    bent::Vec3f to = destination - c->position;
    to.z = 0.0f;
    // Already standing on the point leaves no direction, so his facing is used.
    runDirection = to.lengthSquared() > 0.0f ? to.normalized() : facing(c);
    runSpeed = 0.0f;
    runTime = 0.0f;
    stallTime = 0.0f;
    // Feeds both the stall check and the time limit below. With top speed 10, acceleration 10 and
    // 30 units to go, the limit is 1 + 3 = 4 seconds plus the margin.
    closest = to.length();
    // Time to reach top speed, then the rest of the way at it.
    runLimit = maxRunSpeed / kind.runAcceleration + closest / maxRunSpeed + kRunMargin;
    state = 4;
    playClip(dispatch, kind.runAnim, true);
    dispatch->setAnimRate(kind.runRate);
}

void MinionAttackMission::arrive() {
    Critter* c = getCritter();
    // Refills the counters for the next stage; without this its first hit would already end it.
    hitsLeft = numHitsStage1;
    throwsLeft = numThrowsInAttack;
    // These kinds use state 5 for the hit reaction, so their pause after a run has to take place
    // in state 3.
    if (kind.hitState == 5) {
        playClip(dispatch, "gloat", true);
        state = 3;
        // Both timers get the same length. State 3 accepts hits, so for a kind that honours the
        // invulnerable timer it is this value that keeps hits out during the whole pause.
        invulnerableTimer = timer = pauseAfterCharge;
        c->touchDamageEnabled = 0;
    } else {
        playClip(dispatch, kind.arrivalAnim, false);
        state = 5;
        timer = pauseAfterCharge;
    }
}

// One tick of the run; false once it is over.
bool MinionAttackMission::run(float dt) {
    Critter* c = getCritter();
    if (kind.touchWhileRunning) c->touchDamageEnabled = 1;
    bent::Vec3f to = destination - c->position;
    to.z = 0.0f;
    const float distance = to.length();
    runTime += dt;
    // Progress counts when he gets nearer than ever before by more than kStallProgress. Pushing
    // against a wall or circling the point lets stallTime grow until the run is given up.
    if (distance < closest - kStallProgress) {
        closest = distance;
        stallTime = 0.0f;
    } else {
        stallTime += dt;
    }
    // Arrival, the time limit and a stall all end the run the same way: he starts the pause where
    // he is and isn't moved onto the point. The time limit makes sure that a run ends.
    if (distance < kind.arrivalDistance || runTime >= runLimit || stallTime >= kStallTime) {
        arrive();
        return false;
    }
    runDirection = to.normalized();
    // A forecast for aiming the turn; the move itself is made by tryMoveGravity() below.
    const bent::Vec3f next = c->position + runDirection * (runSpeed * dt);
    runSpeed = std::min(runSpeed + kind.runAcceleration * dt, maxRunSpeed);
    bool reached = false;
    const bent::Quat4f q =
        calcTurnToDirection(c->orientation, destination - next, spinRate(c), reached);
    dispatch->tryMoveGravity(q, runDirection * runSpeed, true, false, true);
    return true;
}

// Waits out the recovery, then settles what the hit leads to. With 2 hits and 3 stages, the first
// hit leaves 1 and he attacks again; the second leaves 0, lowers the stages to 2 and sends him
// running. When the last stage is used up he is destroyed.
bent::DispatchResult MinionAttackMission::hitReaction(float dt) {
    Critter* c = getCritter();
    if (clipFinished(dispatch) && hitsLeft > 1 && repeatsLeft > 1)
        playClip(dispatch, kind.restAnim, true);
    timer -= dt;
    if (timer > 0.0f) return bent::DISPATCH_YIELD;
    throwsLeft = numThrowsInAttack;
    invulnerableTimer = invulnerableTimeAfterHit;
    // The state for a stage that goes on; startRun() below replaces it with 4 when the stage is
    // over.
    state = 0;
    --hitsLeft;
    if (hitsLeft > 0) return bent::DISPATCH_YIELD;
    --repeatsLeft;
    if (repeatsLeft <= 0) {
        c->destroyThing();
        // The caller must pass this on at once and not touch the critter again.
        return bent::DISPATCH_POP;
    }
    startRun(kind.laterLocatorPrefix != nullptr ? kind.laterLocatorPrefix : kDefaultLocatorPrefix);
    return bent::DISPATCH_YIELD;
}

// One tick: take in a hit, run down the invulnerable time, advance the state, then hold or turn
// the body. A missing critter ends the mission.
bent::DispatchResult MinionAttackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    const float dt = kitFrameSeconds(dispatch);
    bossmeter::update(static_cast<float>(c->hitPoints), false);
    if (beenHit != 0) {
        // Kinds hit in any state accept hits in 0 to 3 and 5, but not while running or reacting.
        // The others can be hit in state 3 alone.
        const bool inState =
            kind.hitInAnyState ? state != 4 && state != 7 && state != 6 : state == 3;
        const bool open = !kind.hitHonoursInvulnerable || invulnerableTimer <= 0.0f;
        if (inState && open) takeHit();
    }
    if (invulnerableTimer > 0.0f) invulnerableTimer = std::max(0.0f, invulnerableTimer - dt);
    // Cleared whether or not the hit counted, so one that came at the wrong moment isn't saved for
    // later.
    beenHit = 0;
    // Off by default at each update; the pauses that allow targeting switch it on again below.
    c->targetable = 0;
    bool turn = true;
    bool moved = false;
    switch (state) {
        case 0:
            startAttack();
            thrown = 0;
            state = 1;
            break;
        case 1:
            if (kind.clearTouchWhileAttacking) c->touchDamageEnabled = 0;
            if (clipFinished(dispatch)) {
                // A clip too short to pass the attack frame (or none) still throws.
                if (thrown == 0) {
                    // Set before release() and checked in both branches, so a clip gives one
                    // throw.
                    thrown = 1;
                    release();
                }
                state = 2;
                timer = pauseBetweenThrows;
                return bent::DISPATCH_YIELD;
            }
            // With the default frame of 0.6, the throw comes once more than 60 percent of the clip
            // has played.
            if (thrown == 0 && c->body != nullptr && c->body->getAnimProgress() > attackFrame) {
                thrown = 1;
                release();
            } else if (thrown != 0 && !kind.turnAfterThrow) {
                // Having thrown, he keeps his direction until the clip ends, unless his kind goes
                // on turning.
                turn = false;
            }
            break;
        case 2:
            timer -= dt;
            if (timer <= 0.0f) {
                // The pause follows each throw, the last one included. Three throws thus mean
                // three pauses before the gloat begins.
                --throwsLeft;
                if (throwsLeft <= 0) {
                    state = 3;
                    timer = pauseAfterAttack;
                    playClip(dispatch, "gloat", kind.gloatLoopsAfterCycle);
                } else {
                    state = 0;
                }
            }
            break;
        case 3:
            c->targetable = 1;
            if (kind.gloatInPause && clipFinished(dispatch)) playClip(dispatch, "gloat", true);
            timer -= dt;
            if (timer <= 0.0f) {
                state = 0;
                throwsLeft = numThrowsInAttack;
            }
            break;
        case 4:
            // True while the run goes on, which keeps the warp at the end from overruling its
            // movement.
            moved = run(dt);
            break;
        case 5:
            // State 5 has two meanings: the hit reaction for kinds whose hitState is 5, and the
            // pause after a run for the rest.
            if (kind.hitState == 5) {
                turn = false;
                if (hitReaction(dt) == bent::DISPATCH_POP) return bent::DISPATCH_POP;
                break;
            }
            // The pause after a run.
            if (kind.hitInAnyState) {
                c->targetable = 1;
                c->touchDamageEnabled = 0;
            }
            if (clipFinished(dispatch)) playClip(dispatch, kind.restAnim, true);
            timer -= dt;
            if (timer <= 0.0f) {
                state = 0;
                throwsLeft = numThrowsInAttack;
            }
            break;
        case 6:
            // Start state of a kind that runs before its first attack. It uses the default prefix;
            // later runs use the kind's own, if it has one.
            startRun(kDefaultLocatorPrefix);
            break;
        case 7:
            turn = false;
            if (hitReaction(dt) == bent::DISPATCH_POP) return bent::DISPATCH_POP;
            break;
        default:
            state = 0;
            break;
    }
    // A standing minion is warped to his own place at each update, turned toward the child where
    // the state allows it.
    if (!moved) {
        bent::Quat4f q = c->orientation;
        bent::Vec3f child;
        if (turn && childPosition(&child)) {
            bent::Vec3f to = child - c->position;
            bool reached = false;
            // A child at the very same point gives no direction, so the orientation is kept.
            if (to.lengthSquared() > 0.0f) q = calcTurnToDirection(q, to, spinRate(c), reached);
        }
        c->warp(c->position, q, c->getThingCell());
    }
    return bent::DISPATCH_YIELD;
}

// The kinds.

// clang-format off
// Each row: names; health set by setup, by the mission; initial state;
// touch damage cleared at the start; hit in any state but 4 and 7 (else in
// 3 only); invulnerableTimer honoured; hit-reaction state and clip; attack
// clip and rate; touch cleared while attacking; turning after the throw;
// gloat looping after a cycle; gloat in the pause; touch while running;
// run acceleration, arrival distance, arrival clip, run clip and rate; rest
// clip.
const MinionKind GorbmanMinionAttackMission::kKind = {
    "gorb_man_minion", "gorb_man_message", "characters/gorb_man_min_act1/fx/fx_boss_hud",
    "inventions/inhaler/fx_apple", "pauseBetweenThrows", nullptr,
    true, true, 0, false,
    false, true, 5, "hit_spin",
    "attack_1", 1.5f, true, false,
    true, false, true,
    10.0f, 0.5f, "gloat", "run", 1.0f,
    "gloat"};

// The one row that can be hit outside state 3. It has no missile because its attack is a ring
// effect started by release().
const MinionKind GorbPirateMinionAttackMission::kKind = {
    "gorb_man_pirate_minion", "gorb_man_pirate_message",
    "characters/gorb_man_pirate/fx/fx_boss_hud", nullptr, "pauseBetweenClouds", nullptr,
    true, false, 0, true,
    true, true, 7, "hit_slump_recover",
    "attack_2", 1.0f, false, true,
    false, false, true,
    20.0f, 1.5f, "gloat", "attack_6", 1.5f,
    "gloat"};

// Hits aren't checked against the invulnerable timer here; what limits them is that state 3 alone
// accepts them.
const MinionKind DVW1MinionAttackMission::kKind = {
    "dvw1minion", "dvw1minion_message", "characters/dvw1_min_act3/fx/fx_boss_hud",
    "characters/min_dvw1_act3/fx_puff", "pauseBetweenClouds", nullptr,
    true, true, 0, false,
    false, false, 7, "hit_slump_recover",
    "attack_1", 1.5f, false, true,
    false, true, false,
    10.0f, 0.5f, "attack_2_end", "attack_2", 1.7f,
    "tired"};

// Starts in state 6, so a run comes first. Health and meter are set by the mission and not by the
// setup function, so they appear with the attack.
const MinionKind DVW2MinionAttackMission::kKind = {
    "dvw2minion", "min_dvw2_message", "characters/min_dvw2_explorer/fx/fx_boss_hud",
    "inventions/inhaler/fx_apple", "pauseBetweenClouds", "plDVWExplorer0",
    false, true, 6, false,
    false, false, 7, "hit_slump_recover",
    "attack_1", 1.5f, false, false,
    false, true, false,
    10.0f, 0.5f, "attack_2_end", "attack_2", 1.5f,
    "tired"};
// clang-format on

void GorbmanMinionAttackMission::release() {
    Critter* c = getCritter();
    bent::Vec3f child;
    // Without a target nothing is thrown, yet the throw still counts toward the volley.
    if (!childPosition(&child)) return;
    bent::Vec3f d = child - c->position;
    d = d.lengthSquared() > 0.0f ? d.normalized() : facing(c);
    // Starts one unit from his position toward the child.
    const bent::Vec3f start = c->position + d;
    bool solved = false;
    const bent::Vec3f v =
        Projectile::calcImpulse(start, child, kThrowElevation, kThrowGravity, &solved);
    // The downward acceleration must equal the gravity given to calcImpulse(), or the arc would
    // miss the child. If no arc was found, nothing is launched.
    if (solved) launch(start, v, bent::Vec3f(0.0f, 0.0f, -kThrowGravity));
}

void GorbPirateMinionAttackMission::release() {
    Critter* c = getCritter();
    const char* ring =
        kindString(c, "attackEffectName", "characters/gorb_man_pirate/fx/fx_ring_damage");
    // Places the ring near his feet: a z radius of 1 with a lift of 0.25 would put it 0.75 below
    // his position.
    startEffectAt(c, ring, c->position - bent::Vec3f(0.0f, 0.0f, c->bodyZRadius() - kRingLift));
}

void DVW1MinionAttackMission::startAttack() {
    MinionAttackMission::startAttack();
    // Shows the puff at the joint while the clip plays; a result of 0 from attachThing() counts as
    // holding it.
    held = getCritter()->attachThing(kFxJoint, missileFX()) == 0 ? 1 : 0;
}

void DVW1MinionAttackMission::onHit() {
    // A hit may come after the puff has gone, and there is nothing to drop then.
    if (held == 0) return;
    getCritter()->deactivateInvention();
    held = 0;
}

void DVW1MinionAttackMission::release() {
    Critter* c = getCritter();
    // The puff in hand and the one that flies are separate things. The held one is removed first,
    // even if there is no child to aim at, and its effect is stopped while the invention can still
    // be reached.
    if (held != 0) {
        Invention* inv = c->getInvention();
        if (inv != nullptr && inv->effect != nullptr && !inv->effect->empty())
            inv->effect->stop(true);
        c->deactivateInvention();
        held = 0;
    }
    bent::Vec3f child;
    if (!childPosition(&child)) return;
    const bent::Vec3f start = effectPoint();
    bool solved = false;
    const bent::Vec3f v =
        Projectile::calcImpulse(start, child, kPuffElevation, kThrowGravity, &solved);
    if (solved) launch(start, v, bent::Vec3f(0.0f, 0.0f, -kThrowGravity));
}

void DVW2MinionAttackMission::release() {
    Critter* c = getCritter();
    bent::Vec3f child;
    if (!childPosition(&child)) return;
    const bent::Vec3f start = effectPoint();
    bent::Vec3f d = child - c->position;
    // The shot flies level: its direction is flattened and it gets no acceleration, so it keeps
    // the height of the joint. At the default speed it covers 15 units a second.
    d.z = 0.0f;
    d = d.lengthSquared() > 0.0f ? d.normalized() : facing(c);
    launch(start, d * attackFXSpeed, bent::Vec3f());
}

// Factories and handlers.

namespace {

// Turns each mission class into the plain function that HenchmenControl takes as its attack
// factory.
template <class M>
void pushAttack(AIDispatch* d) {
    Critter* c = d != nullptr ? d->getCritter() : nullptr;
    if (c != nullptr) d->push(new M(c));
}

void setupMinion(AIDispatch* d, HenchmenControl::AttackFactory attack, const MinionKind& k) {
    Critter* c = d != nullptr ? d->getCritter() : nullptr;
    if (c == nullptr) return;
    auto* control = new HenchmenControl(nullptr, c);
    control->setWalkMission(nullptr);
    control->setAttackMission(attack);
    d->push(control);
    // Kinds with this flag show their meter from setup on, before the attack mission exists.
    if (k.healthBySetup) MinionAttackMission::setHealthAndMeter(c, k);
}

// Records the hit without judging it; whether it counts is decided by the state at the next
// update.
void markHit(AIDispatch* d, const mud::Message& message) {
    if (message.type != TandrelDamageMessage::kType) return;
    if (MinionAttackMission* m = MinionAttackMission::findFor(d)) m->beenHit = 1;
}

}  // namespace

void gorbmanMinionAttackMission(AIDispatch* d) { pushAttack<GorbmanMinionAttackMission>(d); }
void gorbPirateMinionAttackMission(AIDispatch* d) { pushAttack<GorbPirateMinionAttackMission>(d); }
void dVW1MinionAttackMission(AIDispatch* d) { pushAttack<DVW1MinionAttackMission>(d); }
void dVW2MinionAttackMission(AIDispatch* d) { pushAttack<DVW2MinionAttackMission>(d); }

void setupGorbmanMinion(AIDispatch* d, const char*) {
    setupMinion(d, gorbmanMinionAttackMission, GorbmanMinionAttackMission::kKind);
}
void setupGorbPirateMinion(AIDispatch* d, const char*) {
    setupMinion(d, gorbPirateMinionAttackMission, GorbPirateMinionAttackMission::kKind);
}
void setupDVW1Minion(AIDispatch* d, const char*) {
    setupMinion(d, dVW1MinionAttackMission, DVW1MinionAttackMission::kKind);
}
void setupDVW2Minion(AIDispatch* d, const char*) {
    setupMinion(d, dVW2MinionAttackMission, DVW2MinionAttackMission::kKind);
}

void gorbmanMinionMessageHandler(AIDispatch* d, const mud::Message& m) { markHit(d, m); }
void GorbPirateMinionMessageHandler(AIDispatch* d, const mud::Message& m) { markHit(d, m); }
void DVW1MinionMessageHandler(AIDispatch* d, const mud::Message& m) { markHit(d, m); }
void DVW2MinionMessageHandler(AIDispatch* d, const mud::Message& m) { markHit(d, m); }

// These names repeat the first two entries of each kind's row, so a change to one has to be made
// in both places.
void registerMinionMissions() {
    AIDispatch::registerMissionFactory("gorb_man_minion", setupGorbmanMinion);
    AIDispatch::registerMessageMissionFactory("gorb_man_message", gorbmanMinionMessageHandler);
    AIDispatch::registerMissionFactory("gorb_man_pirate_minion", setupGorbPirateMinion);
    AIDispatch::registerMessageMissionFactory("gorb_man_pirate_message",
                                              GorbPirateMinionMessageHandler);
    AIDispatch::registerMissionFactory("dvw1minion", setupDVW1Minion);
    AIDispatch::registerMessageMissionFactory("dvw1minion_message", DVW1MinionMessageHandler);
    AIDispatch::registerMissionFactory("dvw2minion", setupDVW2Minion);
    AIDispatch::registerMessageMissionFactory("min_dvw2_message", DVW2MinionMessageHandler);
}

}  // namespace game
