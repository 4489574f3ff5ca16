/*
 * Runs the hit reactions of a swordsman as two state machines. A hurt critter flies back, falls,
 * lies still and gets up; a defeated one falls, fades out and is destroyed. Both missions take
 * their flight settings from the species config when built. Each update with a critter calls
 * pushTick first and then looks at state, which mostly advances when the playing animation ends.
 * The two push functions at the end start a mission and then its flight animation.
 */
#include "main/enemies/SwordmenDefeatMission.h"

#include <cfloat>
#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CellSet.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/missions/ExceptionMission.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/critters/missions/WaitMission.h"
#include "main/enemies/EnemyKit.h"

namespace game {

namespace {

constexpr const char* kFlightAnim = "sword_hit_flight_idle";

// A missing critter or species gives the default, so the constructors can read their settings
// before update has checked the critter.
float speciesFloat(const Critter* c, const char* key, float def) {
    return c != nullptr && c->species != nullptr ? c->species->config.getFloat(key, def) : def;
}

bool hasSwordAnim(const Critter* c, const char* name) {
    return c != nullptr && c->species != nullptr &&
           c->species->getAnimID(swordAnim(name)) != nullptr;
}

// Untargetable, flashing and invulnerable while the hit plays.
void shield(Critter* c) {
    if (c == nullptr) return;
    c->targetable = 0;
    c->flashWhenInvulnerable = 1;
    c->invulnerable = 1;
}

}  // namespace

int swordAnim(const char* name) { return critteranim::findOrAdd(name, -1, 0); }

// Only a null critter is caught here. The push functions ask hasSwordAnim before the flight
// animation, while the later steps play theirs without asking.
void playSwordAnim(Critter* c, const char* name, unsigned flags) {
    if (c != nullptr) c->setAnim(swordAnim(name), flags, 0);
}

void readSwordmenFlight(HenchmenDamageMission* m, const Critter* c) {
    m->flightTime = speciesFloat(c, "ouchFlightTime", 0.1f);
    m->speed = speciesFloat(c, "ouchVelocity", 10.0f);
    const float friction = speciesFloat(c, "frictionDecc", 100.0f);
    // Braking that never brakes stops the flight once its time is over.
    m->friction = friction > 0.0f && std::isfinite(friction) ? friction : FLT_MAX;
}

SwordmenHurtMission::SwordmenHurtMission(Critter* c) : HenchmenDamageMission(c) {
    readSwordmenFlight(this, c);
}

bent::DispatchResult SwordmenHurtMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    pushTick();
    switch (state) {
        case FLIGHT:
        case SLIDE: {
            mud::SimCollisionResult hit;
            // The probe is not scaled by frame time: it reaches speed times pushDirection ahead,
            // so a wall is noticed before contact. SLIDE skips it and only waits for the
            // animation.
            if (state == FLIGHT && speed > 0.0f && mud::g_sim->thingTree != nullptr &&
                mud::g_sim->thingTree->collideSegment(
                    c, c->position, c->position + pushDirection * speed, kWallMask, &hit)) {
                bool done = false;
                // The turn gets a single frame, because state moves on to DOWN below. At 3000
                // degrees per second a frame of 1/30 s allows 100 degrees. The move keeps the
                // current position and changes only the orientation.
                const bent::Quat4f q = calcTurnToDirection(c->orientation, pushDirection * -1.0f,
                                                           kWallTurnSpeed, done);
                c->move(kitFrameSeconds(dispatch), c->position, q);
                playSwordAnim(c, "sword_hit_wall", AIBase::kOnceAnim);
                state = DOWN;
                break;
            }
            if (dispatch->animFinished()) {
                playSwordAnim(c, "sword_slump", AIBase::kOnceAnim);
                state = DOWN;
            }
            break;
        }
        case DOWN:
            if (dispatch->animFinished()) {
                state = LYING;
                playSwordAnim(c, "sword_hit_slump_idle", AIBase::kLoopAnim);
                // state is already LYING when the random wait is requested, so the next run of
                // this update goes on with the getup check.
                waitTimeMission(dispatch, bent::rrand(0.1f, 1.0f));
                return bent::DISPATCH_RUN;
            }
            break;
        case LYING:
            if (dispatch->animFinished()) {
                playSwordAnim(c, "sword_hit_getup", AIBase::kOnceAnim);
                state = GETUP;
                // Undoes the shield as the getup starts, not when it ends, so the critter can be
                // targeted while still rising.
                c->targetable = 1;
                c->invulnerable = 0;
            }
            break;
        case GETUP:
            if (dispatch->animFinished()) {
                playSwordAnim(c, "sword_idle_2", AIBase::kLoopAnim);
                // Set before the exception is raised: if this update runs again, it falls to the
                // default case and pops.
                state = DONE;
                exceptionMission(dispatch, "hurt");
                return bent::DISPATCH_RUN;
            }
            break;
        default:
            return bent::DISPATCH_POP;
    }
    return bent::DISPATCH_YIELD;
}

SwordmenDefeatMission::SwordmenDefeatMission(Critter* c)
    : HenchmenDamageMission(c), deathFadeTime(speciesFloat(c, "deathFadeTime", 2.0f)) {
    readSwordmenFlight(this, c);
    // Shielded from construction on, and no step of this mission lifts it again.
    shield(c);
    if (c != nullptr) c->defeated = 1;
}

SwordmenDefeatMission::~SwordmenDefeatMission() {
    if (!stars.empty()) stars.stop(true);
}

bent::DispatchResult SwordmenDefeatMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    pushTick();
    switch (state) {
        case START:
            // state leaves START in the same pass, so the other threads are killed and the death
            // is counted once.
            dispatch->killOtherThreads();
            c->countOwnerDead();
            state = FLIGHT;
            break;
        case FLIGHT:
            if (dispatch->animFinished()) {
                playSwordAnim(c, "sword_hit_slump", AIBase::kOnceAnim);
                state = DOWN;
            }
            break;
        case DOWN:
            if (dispatch->animFinished()) {
                state = FADE;
                playSwordAnim(c, "sword_hit_slump_idle", AIBase::kLoopAnim);
                return bent::DISPATCH_RUN;
            }
            break;
        case FADE: {
            // The fade, its counter and the stars wait until the push has lost all its speed.
            if (speed > 0.0f) break;
            if (stars.empty()) {
                twig::CellSet cells;
                c->getEffectCells(&cells);
                bent::Mat4f m;
                c->getWorldMatrix(&m);
                stars.init(kStarsEffect, cells, 0, c, &m, -1);
            }
            const float frames = deathFadeTime / kitFrameSeconds(dispatch);
            // A fade of 2 s at 1/30 s per frame gives 60 frames: alpha is 1 at counter 0, 0.5 at
            // 30, and at 60 the critter is destroyed. The negated test also catches NaN, and it
            // must come before the division below.
            if (!(frames > 0.0f) || !std::isfinite(frames) || float(counter) >= frames) {
                c->destroyThing();
                return bent::DISPATCH_END;
            }
            c->alpha = 1.0f - float(counter) / frames;
            ++counter;
            break;
        }
        default:
            break;
    }
    return bent::DISPATCH_YIELD;
}

void swordmenHurtMission(AIDispatch* dispatch) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    dispatch->push(new SwordmenHurtMission(c));
    // Without this animation the critter keeps the one it has, and the FLIGHT step waits for that
    // to finish instead.
    if (hasSwordAnim(c, kFlightAnim)) playSwordAnim(c, kFlightAnim, AIBase::kOnceAnim);
    shield(c);
}

void swordmenDefeatMission(AIDispatch* dispatch) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    dispatch->push(new SwordmenDefeatMission(c));
    if (hasSwordAnim(c, kFlightAnim)) playSwordAnim(c, kFlightAnim, AIBase::kOnceAnim);
}

}  // namespace game
