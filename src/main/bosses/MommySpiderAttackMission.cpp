/*
 * Runs the spider boss fight as a state machine that advances once per update. A hit wakes her on
 * the wall; she comes down, walks out, spits in series and then taunts, and a hit during the taunt
 * either defeats her or sends her back up the wall while a brood is released. The damage handler
 * only records a hit, and the next update acts on it before running the current state. The game
 * state variables publish the stage of the fight, and one of them can hold her on the floor until
 * the tutorial is over.
 */
#include "main/bosses/MommySpiderAttackMission.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "elem/bent/math/Mat4f.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Sim.h"
#include "main/bosses/BossClip.h"
#include "main/bosses/BossMeterHooks.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/SleepHandler.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/DropSpiderAttackMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenControl.h"
#include "main/inventions/Projectile.h"

namespace game {

namespace {

// The joint a spit starts from; without it the spit starts at her own position.
constexpr const char* kFxJoint = "m_fx";
// A mission string that names no mission: the brood gets only the
// control pushed here, not the species' default script.
constexpr const char* kNoScript = " ";

// The mission made last, null once that one is destroyed. Lookups by critter go through the list
// below instead.
MommySpiderAttackMission* s_live = nullptr;
// A spider hit before her mission was made.
CritterLink s_pendingHit;

// A brood spider never goes to sleep far from the camera: asleep it would
// be gone from the brood, and woken it would be a level's spider.
class BroodDispatch : public AIDispatch {
public:
    bool sleepOK() override { return false; }
};

// Every mission adds itself when constructed and removes itself when destroyed, so the raw
// pointers here stay valid between updates.
std::vector<MommySpiderAttackMission*>& liveMissions() {
    static std::vector<MommySpiderAttackMission*> all;
    return all;
}

// Reads a count stored as a float. The fraction is dropped before the clamp, so 3.9 becomes 3;
// without a table the default goes through the same clamp.
int countKey(const mud::ConfigTable* t, const char* key, float def, int lo, int hi) {
    const float v = t != nullptr ? t->getFloat(key, def, -1e6f, 1e6f) : def;
    return std::clamp(static_cast<int>(v), lo, hi);
}

}  // namespace

// Written as 0 when the mission is made, 1 when she wakes, 2 each time she has landed and 3 when
// she starts to walk out.
mud::GameStateVar& MommySpiderAttackMission::bossState() {
    static mud::GameStateVar v("spiderBossState", 0.0f);
    return v;
}
// The mission only reads this one: at 1 she walks out after landing without waiting.
mud::GameStateVar& MommySpiderAttackMission::doneTutorial() {
    static mud::GameStateVar v("spiderBossDoneTutorial", 0.0f);
    return v;
}
// Becomes 1 with the hit that wakes her and 2 with the hit that defeats her.
mud::GameStateVar& MommySpiderAttackMission::inProgress() {
    static mud::GameStateVar v("spiderBossInProgress", 0.0f);
    return v;
}

// The null test matters: a mission whose link is empty would otherwise match a null critter.
MommySpiderAttackMission* MommySpiderAttackMission::findFor(const Critter* c) {
    if (c == nullptr) return nullptr;
    for (MommySpiderAttackMission* m : liveMissions())
        if (m->made.get() == c) return m;
    return nullptr;
}

// Sets a flag rather than changing state, so the state changes only inside update. Several hits
// before the next update therefore count as one.
void MommySpiderAttackMission::markHit(Critter* c) {
    if (c == nullptr) return;
    if (MommySpiderAttackMission* m = findFor(c)) {
        m->gbMommySpiderBeenHit = true;
        return;
    }
    // There is one slot for an early hit. The constructor takes it up if it belongs to the same
    // critter; an early hit on another critter replaces it.
    s_pendingHit = c;
    c->alert = 1;
}

MommySpiderAttackMission::MommySpiderAttackMission(Critter* c) {
    const mud::ConfigTable* t =
        c != nullptr && c->species != nullptr ? &c->species->config : nullptr;
    auto f = [t](const char* key, float def, float lo, float hi) {
        return t != nullptr ? t->getFloat(key, def, lo, hi) : def;
    };
    numSpidersToSpawnAtStart = countKey(t, "numSpidersToSpawnAtStart", 4.0f, 0, kMaxBrood);
    maxSpidersToSpawn = countKey(t, "maxSpidersToSpawn", 5.0f, 0, kMaxBrood);
    climbingSpeed = f("climbingSpeed", 2.0f, 0.01f, 1e4f);
    numMainAttacks = countKey(t, "numMainAttacks", 3.0f, 0, 1000000);
    maxMainAttacks = countKey(t, "maxMainAttacks", 5.0f, 0, 1000000);
    delayBeforeMainAttack = f("delayBeforeMainAttack", 0.5f, 0.0f, 3600.0f);
    delayBetweenMainAttacks = f("delayBetweenMainAttacks", 0.2f, 0.0f, 3600.0f);
    // At least 1, so she starts with a hit left and the meter has a nonzero maximum.
    numHitsToKill = countKey(t, "numHitsToKill", 3.0f, 1, 1000000);
    spittingFrame = f("spittingFrame", 0.35f, 0.0f, 1.0f);
    vulnerableTime = f("vulnerableTime", 1.5f, 0.0f, 3600.0f);
    spitSpeed = f("spitSpeed", 14.0f, 0.0f, 1e4f);
    spitSpeedupAfterHit = f("spitSpeedupAfterHit", 1.0f, -1e4f, 1e4f);
    // One fewer than configured, because the ouch state adds one before any brood is released.
    // With the defaults this starts at 3, and the first brood is 4.
    spidersToSpawn = std::max(0, numSpidersToSpawnAtStart - 1);
    hitsLeft = numHitsToKill;
    if (c != nullptr) {
        c->alert = 1;
        // Kept from the start, since she later turns towards the child: the walk out and the walk
        // back must follow the same line. The home position is where each climb ends.
        forward = c->orientation.transformYAxis();
        homePos = c->position;
    }
    s_live = this;
    liveMissions().push_back(this);
    made = c;
    if (c != nullptr && s_pendingHit.get() == c) {
        gbMommySpiderBeenHit = true;
        s_pendingHit = nullptr;
    }
    giNumSpidersActive.set(0);
    bossState() = 0.0f;
}

MommySpiderAttackMission::~MommySpiderAttackMission() {
    if (s_live == this) s_live = nullptr;
    // Gone with her before the end of her defeat: the meter goes too.
    if (meterShown) bossmeter::show(false, 0.0f, static_cast<float>(numHitsToKill));
    // Has to leave the list here, because findFor reads through each pointer in it.
    std::vector<MommySpiderAttackMission*>& all = liveMissions();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (Critter* c = getCritter()) c->alert = 0;
}

MommySpiderAttackMission* MommySpiderAttackMission::live() { return s_live; }

// Empty slots and spiders without hit points are skipped, so gaps in the brood do no harm.
int MommySpiderAttackMission::liveBrood() const {
    int n = 0;
    for (const CritterLink& l : brood) {
        const Critter* s = l.get();
        if (s != nullptr && s->hitPoints > 0) ++n;
    }
    return n;
}

const char* MommySpiderAttackMission::tuningString(const char* key, const char* def) const {
    const Critter* c = getCritter();
    return c != nullptr && c->species != nullptr ? c->species->config.getString(key, def) : def;
}

// Only the sleeping and taunt states react; in any other state update clears the flag and the hit
// is lost. The waking hit costs nothing, so with numHitsToKill at 3 she takes four hits in all:
// one to wake her and three in separate taunts.
void MommySpiderAttackMission::takeHit() {
    Critter* c = getCritter();
    if (state == kSleeping) {
        state = kWaking;
        clip.play(dispatch, "detect", false, kWakeRate);
        bossState() = 1.0f;
        inProgress() = 1.0f;
        bossmeter::setPath(tuningString("bossHUD", kDefaultHUD));
        bossmeter::show(true, static_cast<float>(numHitsToKill), static_cast<float>(numHitsToKill));
        meterShown = true;
    } else if (state == kTaunt) {
        --hitsLeft;
        if (hitsLeft <= 0) {
            state = kDying;
            clip.play(dispatch, "defeat", false);
            timer = kDyingTime;
            inProgress() = 2.0f;
            c->defeated = 1;
        } else {
            state = kOuch;
            clip.play(dispatch, "ouch", false);
            // Adds up over the fight: with the defaults spits fly at 14, then 15 after the first
            // taunt hit and 16 after the second.
            spitSpeed += spitSpeedupAfterHit;
        }
    }
}

// Turns a step towards the child at the species' turn speed times the scale. A child at exactly
// her position gives no direction, so she keeps her orientation; the move with no displacement is
// made in either case.
void MommySpiderAttackMission::faceChild(float rateScale) {
    Critter* c = getCritter();
    bent::Quat4f q = c->orientation;
    const Critter* child = getActiveChild();
    const float rate = (c->species != nullptr ? c->species->turnSpeed : 360.0f) * rateScale;
    if (child != nullptr && child != c) {
        const bent::Vec3f to = child->position - c->position;
        bool done = false;
        if (to.lengthSquared() > 0.0f) q = calcTurnToDirection(q, to, rate, done);
    }
    dispatch->tryMoveGravity(q, bent::Vec3f(), true, false, true);
}

void MommySpiderAttackMission::standStill() {
    Critter* c = getCritter();
    dispatch->tryMoveGravity(c->orientation, bent::Vec3f(), true, false, true);
}

// Used both after waking and after a brood is beaten, so speed and elapsed time are reset for each
// descent.
void MommySpiderAttackMission::startDescent() {
    state = kDescend;
    climbSpeed = 0.0f;
    descendTime = 0.0f;
    climbDirection = bent::Vec3f(0.0f, 0.0f, -1.0f);
    clip.play(dispatch, "walk", true);
}

// Entered after the walk out and after a taunt that drew no hit. The count is read afresh, so a
// series lengthened by a hit takes effect here.
void MommySpiderAttackMission::startSeries() {
    state = kAttackPause;
    clip.play(dispatch, "idle", true);
    timer = delayBeforeMainAttack;
    attacksLeft = numMainAttacks;
}

// Throws nothing when the projectile kind is not found. The direction is measured from her
// position, not from the joint, and falls back to her facing when there is no child or no distance
// to it.
void MommySpiderAttackMission::spit() {
    Critter* c = getCritter();
    ProjectileData* kind = ProjectileData::find(tuningString("attackFX", kDefaultAttackFX));
    if (kind == nullptr) return;
    bent::Vec3f start = c->position;
    bent::Mat4f m;
    if (getAttachmentXform(c, kFxJoint, &m)) start = m.getRow(3);
    bent::Vec3f dir = c->orientation.transformYAxis();
    const Critter* child = getActiveChild();
    if (child != nullptr && child != c) {
        const bent::Vec3f to = child->position - c->position;
        if (to.lengthSquared() > 0.0f) dir = to.normalized();
    }
    Projectile* p = Projectile::make(start, c->getThingCell(), dir * spitSpeed, bent::Vec3f(), c);
    if (p != nullptr) p->initWithEffectHandle(nullptr, kind, 1, 0);
}

// Old links can be dropped because she only comes down again once the previous brood has no living
// spider. The new spiders start one unit behind her, along her facing.
void MommySpiderAttackMission::releaseBrood() {
    Critter* c = getCritter();
    CritterInit init;
    init.species = findSpecies("spider");
    init.cell = c->getThingCell();
    init.position = c->position - c->orientation.transformYAxis();
    init.orientation = c->orientation;
    init.script = kNoScript;
    for (CritterLink& l : brood) l = nullptr;
    // Keeps the index within the brood array.
    const int n = std::min(spidersToSpawn, static_cast<int32_t>(kMaxBrood));
    for (int i = 0; i < n && init.species != nullptr; ++i) {
        init.control = new BroodDispatch;
        Critter* s = newCritter(init, nullptr);
        AIDispatch* d =
            s != nullptr && s->control != nullptr ? s->control->isAIDispatch() : nullptr;
        // A spider that could not be set up leaves its slot empty, and the loop goes on with the
        // next.
        if (d == nullptr) continue;
        brood[i] = s;
        s->setFeatures(s->getFeatures() | FEATURE_ENEMY);
        auto* control = new HenchmenControl(nullptr, s);
        control->setWalkMission(nullptr);
        control->setAttackMission(bossDropSpiderAttackMission);
        bent::Dispatcher::ScopedSpawn scope(d);
        d->push(control);
    }
    // Counts the living spiders rather than n, so failed spawns are not included.
    giNumSpidersActive.set(liveBrood());
}

// Takes a pending hit first, so the switch already runs the state that hit led to. The position is
// saved before any movement, and the states below measure or step from it.
bent::DispatchResult MommySpiderAttackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    const float dt = kitFrameSeconds(dispatch);
    const bent::Vec3f p = c->position;
    if (gbMommySpiderBeenHit) takeHit();
    gbMommySpiderBeenHit = false;
    // Cleared on every update and set again only by the sleeping and taunt states, the two in
    // which a hit has an effect.
    c->targetable = 0;
    bossmeter::update(static_cast<float>(hitsLeft), false);
    switch (state) {
        case kSleeping:
            c->targetable = 1;
            // Held on the wall where she is; her bounds follow her.
            c->warp(p, c->orientation, c->getThingCell());
            if (!sleepStarted) {
                clip.play(dispatch, "sleep", true);
                sleepStarted = true;
            }
            break;
        case kWaking:
            if (clip.finished(dispatch)) startDescent();
            break;
        case kWaitOnWall: {
            if (clip.finished(dispatch)) clip.play(dispatch, "idle_2", true);
            const int live = liveBrood();
            giNumSpidersActive.set(live);
            // If no spider could be made, the count is 0 and she comes straight back down.
            if (live <= 0) startDescent();
            break;
        }
        case kDescend:
            dispatch->tryMoveGravity(c->orientation, climbDirection * climbSpeed, true, false,
                                     true);
            climbSpeed = std::min(climbSpeed + kClimbAcceleration * dt, climbingSpeed);
            descendTime += dt;
            // Compares the height after the move with the one saved before it; the time limit ends
            // the descent in any case.
            if (std::fabs(c->position.z - p.z) < kLanded || descendTime >= kMaxDescendTime) {
                state = kLand;
                clip.play(dispatch, "walk_to_floor", false);
                floorPos = p;
            }
            break;
        case kLand:
            if (!clip.finished(dispatch)) {
                faceChild(1.0f);
            } else {
                state = kApproach;
                clip.play(dispatch, "walk_2", true);
                timer = kApproachTime;
                bossState() = 2.0f;
            }
            break;
        case kApproach:
            // She idles here while the state is 2 and the tutorial is not done. Update changes
            // neither value meanwhile, so the release has to come from outside. Each landing sets
            // 2 again, so the wait can recur.
            if (doneTutorial().get() != 1.0f && bossState().get() == 2.0f) {
                if (clip.finished(dispatch)) clip.play(dispatch, "idle", true);
                break;
            }
            if (bossState().get() != 3.0f) bossState() = 3.0f;
            c->warp(p + forward * (kWalkSpeed * dt), c->orientation, c->getThingCell());
            timer -= dt;
            if (timer <= 0.0f) startSeries();
            break;
        case kAttackPause:
            faceChild(1.0f);
            timer -= dt;
            if (timer <= 0.0f) {
                state = kSpitAttack;
                clip.play(dispatch, "attack", false);
                spat = false;
            }
            break;
        case kSpitAttack:
            faceChild(1.0f);
            if (!clip.finished(dispatch)) {
                // The flag limits her to one spit per clip, since progress stays above the
                // spitting frame for the rest of it.
                if (!spat && c->body != nullptr && c->body->getAnimProgress() > spittingFrame) {
                    spat = true;
                    spit();
                }
                break;
            }
            // A clip too short to pass the spitting frame (or none) still spits.
            if (!spat) {
                spat = true;
                spit();
            }
            // Counted down after the spit, so a configured series of 0 still gives one spit before
            // the taunt.
            --attacksLeft;
            if (attacksLeft <= 0) {
                state = kTauntBegin;
                clip.play(dispatch, "taunt_begin", false);
            } else {
                state = kAttackPause;
                timer = delayBetweenMainAttacks;
                clip.play(dispatch, "idle", true);
            }
            break;
        case kTauntBegin:
            if (clip.finished(dispatch)) {
                state = kTaunt;
                clip.play(dispatch, "taunt", true);
                timer = vulnerableTime;
            }
            break;
        case kTaunt: {
            c->targetable = 1;
            // A quarter of the normal rate, so 360 becomes 90. She turns to the fixed +y direction
            // here, not to the child.
            const float rate = (c->species != nullptr ? c->species->turnSpeed : 360.0f) * 0.25f;
            bool done = false;
            const bent::Quat4f q =
                calcTurnToDirection(c->orientation, bent::Vec3f(0.0f, 1.0f, 0.0f), rate, done);
            dispatch->tryMoveGravity(q, bent::Vec3f(), true, false, true);
            timer -= dt;
            if (timer <= 0.0f) {
                state = kTauntEnd;
                clip.play(dispatch, "taunt_end", false);
            }
            break;
        }
        case kTauntEnd:
            // The taunt passed without a hit: another series starts from the floor, with no climb
            // and no new brood.
            if (clip.finished(dispatch)) startSeries();
            break;
        case kOuch:
            if (clip.finished(dispatch)) {
                // Each hit she survives makes the next brood and series one larger, up to their
                // caps. With the defaults the series goes from 3 to 4 to 5. A cap below the
                // current value pulls it down to the cap.
                spidersToSpawn = std::min(spidersToSpawn + 1, maxSpidersToSpawn);
                numMainAttacks = std::min(numMainAttacks + 1, maxMainAttacks);
                state = kBackOff;
                clip.play(dispatch, "walk_2_backwards", true);
                timer = kBackOffTime;
            }
            break;
        case kBackOff: {
            bent::Vec3f target = p - forward * (kWalkSpeed * dt);
            standStill();
            timer -= dt;
            if (timer <= 0.0f) {
                state = kFloorToWall;
                clip.play(dispatch, "floor_to_wall", true);
                // The last step goes to the recorded landing point, which removes any drift from
                // the timed walks before she climbs.
                target = floorPos;
            }
            // Comes after standStill, so this position is the one that holds whatever that move
            // did.
            c->warp(target, c->orientation, c->getThingCell());
            break;
        }
        case kFloorToWall:
            if (clip.finished(dispatch)) {
                state = kClimb;
                clip.play(dispatch, "walk_backwards", true);
                climbDirection = bent::Vec3f(0.0f, 0.0f, 1.0f);
                climbSpeed = 0.0f;
                // Released as the climb begins, so the brood is already out when she reaches her
                // place and starts counting it.
                releaseBrood();
            }
            break;
        case kClimb: {
            const bent::Vec3f next = p + climbDirection * (climbSpeed * dt);
            climbSpeed = std::min(climbSpeed + kClimbAcceleration * dt, climbingSpeed);
            // Passing home or coming within 0.1 of its height snaps her to the exact spot: with
            // home at 5, a step to 4.95 ends the climb.
            if (next.z >= homePos.z || std::fabs(next.z - homePos.z) < 0.1f) {
                c->warp(homePos, c->orientation, c->getThingCell());
                state = kWaitOnWall;
                clip.play(dispatch, "idle_2", true);
            } else {
                c->warp(next, c->orientation, c->getThingCell());
            }
            break;
        }
        case kDying:
            timer -= dt;
            if (timer <= 0.0f) {
                bossmeter::show(false, 0.0f, static_cast<float>(numHitsToKill));
                // Cleared before she is destroyed, so the destructor does not hide the meter a
                // second time.
                meterShown = false;
                c->destroyThing();
                return bent::DISPATCH_POP;
            }
            break;
        default:
            break;
    }
    return bent::DISPATCH_YIELD;
}

void mommySpiderAttackMission(AIDispatch* dispatch) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c != nullptr) dispatch->push(new MommySpiderAttackMission(c));
}

// Gives her a control with no walk or idle mission; the attack mission is made through the factory
// function above.
void setupMommySpider(AIDispatch* dispatch, const char*) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    // An enemy of the squad's, as a generator's critters are.
    c->setFeatures(c->getFeatures() | FEATURE_ENEMY);
    auto* control = new HenchmenControl(nullptr, c);
    control->setWalkMission(nullptr);
    control->setIdleMission(nullptr);
    control->setAttackMission(mommySpiderAttackMission);
    dispatch->push(control);
}

// Other message types are ignored. The content of the damage message is not read, so every such
// message is simply a hit.
void mommySpiderMessageHandler(AIDispatch* dispatch, const mud::Message& message) {
    if (message.type != TandrelDamageMessage::kType || dispatch == nullptr) return;
    MommySpiderAttackMission::markHit(dispatch->getCritter());
}

}  // namespace game
