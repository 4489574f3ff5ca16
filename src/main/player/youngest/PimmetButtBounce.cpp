/*
 * Runs the bounce as a small state machine: a start animation, a hover that lasts for the pause,
 * then an accelerating slam until a floor is found. The factory pushes the mode and fills in its
 * tuning and death limits. Each update advances the timer and calls runState, which returns -1 to
 * be run again at once or a dispatch result to end the tick.
 */
#include "main/player/youngest/PimmetButtBounce.h"

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Popsicle.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/TryMoveInfo.h"
#include "main/levels/LevelSwitch.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/StartAnimWithPhysicsMission.h"
#include "main/player/youngest/PimmetEffects.h"
#include "main/player/youngest/PimmetJetPackJump.h"

namespace game {

namespace {
constexpr const char* kBounceFx = "characters/pimmet_extinguisher/fx_butt_bounce";
enum { kStart = 0, kHover = 1, kSlam = 2 };
}  // namespace

PimmetButtBounce* pimmetButtBounce(PlayerDispatch* dispatch) {
    PimmetButtBounce* m = new PimmetButtBounce(dispatch);
    dispatch->push(m);
    const Critter* critter = dispatch->getCritter();
    if (const Species* s = critter->species) {
        m->pause = s->config.getFloat("buttBouncePause", 0.25f, 0.0f, 1e6f);
        m->slamAcceleration = s->config.getFloat("buttBounceAccelaration", 100.0f, 0.0f, 1e6f);
    }
    // This FallMode is never pushed; it only carries the fall limits over to the bounce.
    FallMode limits(dispatch);
    readPimmetFallLimits(critter, &limits);
    m->fallDeathHeight = limits.fallDeathHeight;
    m->fallDeathVelocity = limits.fallDeathVelocity;
    // The slam's depth is measured from this height, so it has to be taken before the first move.
    m->startHeight = critter->getPos().z;
    return m;
}

bent::DispatchResult PimmetButtBounce::update() {
    // The timer is 0 in the start state and grows only from the next update. With a pause of 0.25
    // and frames of 0.1 s it reads 0, 0.1, 0.2, 0.3; the fourth update selects the slam and the
    // fifth makes its first move.
    timer = state == kStart ? 0.0f : timer + frameLength();
    int r;
    while ((r = runState()) == -1) {
    }
    return r;
}

int PimmetButtBounce::runState() {
    Critter* critter = getCritter();
    const float dt = frameLength();
    switch (state) {
        case kStart:
            critter->setAnim(critteranim::find("attack_2"), mud::ANIM_RESTART, 0);
            state = kHover;
            return -1;
        case kHover: {
            TryMoveInfo probe;
            // Probes with no velocity and no acceleration, so this finds a floor only where she
            // already is; she then lands without slamming.
            tryMoveP(probe, bent::Vec3f(), critter->getPos(), 0.0f, false);
            if (foundFloor(probe)) {
                critter->setAnim(critteranim::find("jumpland"), mud::ANIM_RESTART, 0);
                return bent::DISPATCH_POP;
            }
            if (timer > pause) state = kSlam;
            return bent::DISPATCH_YIELD;
        }
        case kSlam: {
            TryMoveInfo probe;
            tryMoveP(probe, dispatch->getVelocity(), critter->getPos(), slamAcceleration, false);
            if (!foundFloor(probe)) {
                // Keeping the probe's velocity lets the next probe start from it, so the slam
                // gains speed from tick to tick.
                dispatch->setVelocity(probe.newVelocity);
                critter->move(dt, probe.newPos,
                              mud::coords::orient(dispatch->desiredHeading, 0.0f, 0.0f));
                handleFields();
                handleItems();
                if (deathSwitchWaiting()) return bent::DISPATCH_POP;
                // Falling velocity is negative in z, hence the sign change. A bounce begun at
                // height 10 that has reached -5 counts as 15 deep.
                if (-probe.newVelocity.z > fallDeathVelocity ||
                    startHeight - critter->getPos().z > fallDeathHeight) {
                    resetLevelOnDeath();
                    return bent::DISPATCH_POP;
                }
                return bent::DISPATCH_YIELD;
            }
            const bent::Vec3f floor = probe.contactPoint;
            // The contact point lies on the floor, so she is raised by her body radius: contact at
            // height 2 with radius 0.5 puts her at 2.5.
            critter->move(dt, floor + bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius()),
                          critter->getOrient());
            dispatch->setVelocity(bent::Vec3f());
            startAnimWithPhysicsMission(dispatch, critteranim::find("attack_3"), 4, 1.0f);
            // An unrotated transform with the contact point in its last row, so the effect appears
            // on the floor and not at her raised position.
            bent::Mat4f at(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, floor.x, floor.y, floor.z, 1);
            firePimmetEffect(kBounceFx, critter, false, &at);
            return bent::DISPATCH_POP;
        }
        default:
            return bent::DISPATCH_YIELD;
    }
}

void PimmetButtBounce::doDamage() {
    Critter* critter = getCritter();
    const mud::ThingTree* tree = mud::g_sim != nullptr ? mud::g_sim->thingTree : nullptr;
    const Popsicle* shape = critter->species != nullptr ? critter->species->getPopsicle() : nullptr;
    if (tree == nullptr || shape == nullptr) return;
    bent::BoundingBox box;
    shape->getPopsicleBounds(critter->getPos(), &box);
    mud::SimCollisionResult hit;
    if (!tree->collideBox(critter, box, 16, &hit) || hit.thing == nullptr) return;
    TandrelDamageMessage m(critter, critter->getPos(), 1, -1, 6);
    hit.thing->onMessage(m);
}

}  // namespace game
