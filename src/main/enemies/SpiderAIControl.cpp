/*
 * Runs a small spider in two layers: a control that stays on the critter's dispatch and steps
 * through placing, walking, sensing and detecting, and a walk mission that it pushes and forks
 * onto a thread. They share pointIndex, which the walk advances and getCurrentPos turns into a
 * target. Detection deletes the walk thread and pushes the attack in its place; a fresh walk
 * follows once the attack is over. The web's handle belongs to the walk or attack mission, while
 * the control, as its driver, supplies origin, cells and length. The factories at the end decide
 * which functions a control calls.
 */
#include "main/enemies/SpiderAIControl.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/core/Dispatcher.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CellSet.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/missions/WaitMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/SpiderType1WalkMission.h"

namespace game {

namespace {

// Halves walkSpeed for the web spider's ordinary walk; its retreat uses the full speed.
constexpr float kWalkEase = 0.5f;

float walkSpeedOf(const Critter* c) {
    return c != nullptr && c->species != nullptr ? c->species->walkSpeed : 1.0f;
}

}  // namespace

SpiderAIControl::SpiderAIControl(mud::AIPath* p) : path(p), walkFactory(spider1_WalkMission) {}

SpiderAIControl::~SpiderAIControl() { killWalk(); }

// Ends the forked walk. The weak pointer reads null once the thread has gone by itself, and the
// thread that is running now is left alone, because deleting it would free the frames this call is
// running in.
void SpiderAIControl::killWalk() {
    bent::DispatchThread* t = walkThread.get();
    if (t == nullptr || (dispatch != nullptr && t == dispatch->currentThread)) return;
    delete t;
}

int SpiderAIControl::numPoints() const {
    const mud::AIPath* p = path.get();
    return p != nullptr ? p->numPathPoints() : 0;
}

// The index is clamped to the path, so a path that has become shorter still yields a point. With
// no path or no points it answers the critter's own position: the distance is then 0 and the walks
// count it as arrived instead of moving.
bent::Vec3f SpiderAIControl::getCurrentPos() const {
    const mud::AIPath* p = path.get();
    const int n = numPoints();
    if (p == nullptr || n <= 0) {
        const Critter* c = getCritter();
        return c != nullptr ? c->position : bent::Vec3f();
    }
    return p->getPathPoint(std::min(std::max(pointIndex, 0), n - 1));
}

// Wraps to 0 after the last point: with 3 points the index runs 0, 1, 2, 0. With no points it
// stays at 0.
void SpiderAIControl::setNextPoint() {
    pointIndex = pointIndex < numPoints() - 1 ? pointIndex + 1 : 0;
}

void SpiderAIControl::startWalkMission() {
    if (walkFactory != nullptr) walkFactory(dispatch, this);
}

// The walk has to be pushed before the fork, since the fork is what moves it off the control's own
// thread. The thread is kept so that detection can end this walk and no other thread.
void SpiderAIControl::init() {
    startWalkMission();
    bent::DispatchThread* t = dispatch != nullptr ? dispatch->fork(this) : nullptr;
    if (t != nullptr) walkThread = bent::WeakPtr<bent::DispatchThread>(t);
}

// States that need no waiting run on within one call: a new spider is placed, gets its walk and
// does its first sensing in the same update. Without a critter or a path point it yields with the
// state unchanged, so it carries on from there if they are present later.
bent::DispatchResult SpiderAIControl::update() {
    Critter* c = getCritter();
    if (c == nullptr || numPoints() < 1) return bent::DISPATCH_YIELD;
    for (;;) {
        switch (spiderState) {
            case PLACE: {
                const bent::Vec3f p = path.get()->getPathPoint(0);
                // The target cell is searched for from the present cell and position, so this has
                // to come before the warp changes both. A critter in no cell is warped with a null
                // cell.
                mud::Cell* from = c->getThingCell();
                c->warp(p, c->orientation,
                        from != nullptr ? from->getNextCell(c->position, p) : nullptr);
                spiderState = START_WALK;
                break;
            }
            case START_WALK:
                init();
                spiderState = SENSE;
                break;
            case SENSE:
                // With no sense function, as for spider_type1, the control stays in this state and
                // the walk runs on undisturbed.
                if (senseFunction == nullptr || senseFunction(dispatch, this) == 0)
                    return bent::DISPATCH_YIELD;
                spiderState = DETECT;
                break;
            case DETECT:
                return handleDetect();
            case ATTACK:
                return handleAttack();
            default:
                return bent::DISPATCH_YIELD;
        }
    }
}

bent::DispatchResult SpiderAIControl::handleDetect() {
    // Set before the attack is pushed, so the control resumes by starting a new walk in place of
    // the one ended below. A sense call during the attack can overwrite it with DETECT.
    spiderState = START_WALK;
    if (attackFactory == nullptr) return bent::DISPATCH_YIELD;
    // The old walk goes first; otherwise walk and attack would both move the spider and both write
    // pointIndex.
    killWalk();
    attackFactory(dispatch, this);
    return bent::DISPATCH_RUN;
}

bent::DispatchResult SpiderAIControl::handleAttack() {
    spiderState = START_WALK;
    if (attackFactory == nullptr) return bent::DISPATCH_YIELD;
    attackFactory(dispatch, this);
    return bent::DISPATCH_RUN;
}

void SpiderAIControl::getEffectOrigin(bent::Mat4f* out) const {
    const Critter* c = getCritter();
    if (c == nullptr) {
        out->loadIdentity();
        return;
    }
    // Just the marker's translation is used, so the web does not turn with the spider. Without the
    // marker the critter's whole world matrix stands in.
    bent::Mat4f gun;
    if (getAttachmentXform(c, kMarker, &gun))
        out->loadTranslate(gun.getTranslation());
    else
        c->getWorldMatrix(out);
}

// A critter outside the cells adds nothing, which leaves the set as it came in.
void SpiderAIControl::getEffectCells(twig::CellSet* cells) const {
    const Critter* c = getCritter();
    if (c != nullptr && c->getCellId() != twig::CellID::INVALID) cells->add(c->getCellId());
}

// Casts a segment from the marker kWebReach up along z. A surface 6 units above gives 6; no hit,
// or a critter as the hit, gives 0. The last min keeps rounding from taking the result above
// kWebReach.
float SpiderAIControl::webLength() const {
    const Critter* c = getCritter();
    bent::Mat4f gun;
    if (c == nullptr || !getAttachmentXform(c, kMarker, &gun) || mud::g_sim == nullptr ||
        mud::g_sim->thingTree == nullptr)
        return 0.0f;
    const bent::Vec3f from = gun.getTranslation();
    mud::SimCollisionResult hit;
    if (!mud::g_sim->thingTree->collideSegment(c, from, from + bent::Vec3f(0.0f, 0.0f, kWebReach),
                                               kWebMask, &hit) ||
        hit.thing == nullptr || hit.thing->isCritter() != nullptr)
        return 0.0f;
    return std::min(std::sqrt((hit.point - from).lengthSquared()), kWebReach);
}

void SpiderAIControl::getEffectIOArrayInput(mud::EffectIOArray* in) const {
    in->values[0] = webLength();
}

// Does nothing for a handle that already holds an effect, so a repeated call does not start a
// second web. The effect is given this control as its driver, which is why the missions stop their
// web in their destructors.
void SpiderAIControl::startWeb(mud::EffectHandle& web) {
    if (!web.empty() || mud::g_sim == nullptr) return;
    const Critter* c = getCritter();
    if (c == nullptr) return;
    twig::CellSet cells;
    getEffectCells(&cells);
    bent::Mat4f identity;
    identity.loadIdentity();
    web.init(kWebEffect, cells, mud::EFFECT_DETACH_ON_RELEASE, this, &identity,
             mud::g_sim->menuScheduler, 9);
}

// Since the step grows with the squared distance, the spider slows down as it gets near. At speed
// 0.5, distance 4 and a frame of 0.05 s the length is 0.5 x 16 x 0.05 = 0.4; at distance 1 it is
// 0.025.
float spiderEasedStep(AIDispatch* dispatch, const SpiderAIControl* control, float speed, float lo,
                      float hi) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr || control == nullptr) return 0.0f;
    const bent::Vec3f d = control->getCurrentPos() - c->position;
    const float s2 = d.lengthSquared();
    const float dt = kitFrameSeconds(dispatch);
    const float dist = std::sqrt(s2);
    float length = speed * s2 * dt;
    // The finite test comes before the clamp because a NaN would pass through both max and min
    // unchanged.
    length = std::min(std::max(std::isfinite(length) ? length : hi, lo), hi);
    // Applied after lo and hi, so it wins over them: at speed 1, distance 30 and 0.05 s the length
    // of 45 is cut to 30 and the spider lands on the point in one frame.
    length = std::min(length, dist);
    const bent::Vec3f step = dist > 0.0f ? d * (length / dist) : bent::Vec3f();
    dispatch->setVelocity(step);
    c->move(dt, c->position + step, c->orientation);
    return s2;
}

SpiderType2WalkMission::~SpiderType2WalkMission() {
    if (!web.empty()) web.stop(true);
}

// Either arrives or steps, not both in one call. On arrival the index moves on first and the new
// index picks the state: 0 means the last point was just reached, so the spider is at the bottom.
// At points in between the state is kept and the walk goes on.
void SpiderType2WalkMission::updateWalk() {
    SpiderAIControl* k = control.get();
    Critter* c = getCritter();
    if (k == nullptr || c == nullptr) return;
    const float s2 = (k->getCurrentPos() - c->position).lengthSquared();
    if (s2 <= SpiderAIControl::kArriveSquared) {
        k->setNextPoint();
        if (k->pointIndex == 0)
            state = WAIT_BOTTOM;
        else if (k->pointIndex == k->numPoints() - 1)
            state = WAIT_TOP;
        return;
    }
    spiderEasedStep(dispatch, k, walkSpeedOf(c) * kWalkEase, 0.0f, kMaxStep);
}

// On a path of two points the spider starts on point 0, so the first walk call arrives at once:
// index 1, WAIT_TOP. After the pause it descends to point 1, which gives index 0 and WAIT_BOTTOM,
// then climbs to point 0 and is back at WAIT_TOP.
bent::DispatchResult SpiderType2WalkMission::update() {
    SpiderAIControl* k = control.get();
    Critter* c = getCritter();
    if (k == nullptr || c == nullptr) return bent::DISPATCH_POP;
    switch (state) {
        case START:
            k->startWeb(web);
            state = DESCEND;
            break;
        case DESCEND:
            // The state is set before updateWalk, which may replace it with a wait; set
            // afterwards, it would wipe out the arrival.
            state = WALK;
            c->setAnim(kDescendAnim, AIBase::kLoopAnim, 0);
            updateWalk();
            break;
        case WALK:
            updateWalk();
            break;
        case WAIT_BOTTOM:
            c->setAnim(kIdleAnim, AIBase::kLoopAnim, 0);
            waitTimeMission(dispatch, bent::rrand(1.5f, 4.0f));
            // The following state is set along with the pause, so the mission goes on from there
            // and does not begin the pause again.
            state = CLIMB;
            break;
        case CLIMB:
            c->setAnim(kAscendAnim, AIBase::kLoopAnim, 0);
            updateWalk();
            break;
        case WAIT_TOP:
            waitTimeMission(dispatch, bent::rrand(0.5f, 2.5f));
            state = DESCEND;
            break;
        default:
            break;
    }
    return bent::DISPATCH_YIELD;
}

// Resetting the shared index makes point 0 the target of the climb, and the walk that follows the
// attack begins from there too.
SpiderType2AttackMission::SpiderType2AttackMission(SpiderAIControl* c) : control(c) {
    if (c == nullptr) return;
    c->pointIndex = 0;
    c->startWeb(web);
}

SpiderType2AttackMission::~SpiderType2AttackMission() {
    if (!web.empty()) web.stop(true);
}

// The child is sensed only at the top, so a climb is finished even if the child leaves meanwhile.
// At point 0 the spider hangs idle until sensing answers 0, and then the mission pops.
bent::DispatchResult SpiderType2AttackMission::update() {
    SpiderAIControl* k = control.get();
    Critter* c = getCritter();
    if (k == nullptr || c == nullptr) return bent::DISPATCH_POP;
    const float s2 = (k->getCurrentPos() - c->position).lengthSquared();
    if (s2 > SpiderAIControl::kArriveSquared) {
        c->setAnim(SpiderType2WalkMission::kAscendAnim, AIBase::kLoopAnim, 0);
        // The floor kMinStep keeps the climb quick near the top: at speed 1, distance 1 and 0.05 s
        // the eased 0.05 is raised to 0.5.
        spiderEasedStep(dispatch, k, walkSpeedOf(c), kMinStep, kMaxStep);
        return bent::DISPATCH_YIELD;
    }
    c->setAnim(SpiderType2WalkMission::kIdleAnim, AIBase::kLoopAnim, 0);
    return spiderSense(dispatch, k) != 0 ? bent::DISPATCH_YIELD : bent::DISPATCH_POP;
}

// Factories.

namespace {

// Null means that nothing was pushed: no critter, an empty name, an unknown path or one without
// points. Otherwise the control is already on the dispatch, and the caller may only configure it.
SpiderAIControl* pushSpiderControl(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr || args == nullptr ||
        args[0] == '\0')
        return nullptr;
    mud::AIPath* p = validateAndFindPath(args, nullptr, nullptr);
    if (p == nullptr || p->numPathPoints() < 1) return nullptr;
    auto* control = new SpiderAIControl(p);
    dispatch->push(control);
    return control;
}

}  // namespace

void spidertype1Mission(AIDispatch* dispatch, const char* args) {
    pushSpiderControl(dispatch, args);
}

// Replaces the wall walk that the constructor chose and adds attack and sensing, which
// spider_type1 goes without.
void spidertype2Mission(AIDispatch* dispatch, const char* args) {
    SpiderAIControl* control = pushSpiderControl(dispatch, args);
    if (control == nullptr) return;
    control->setWalkMission(spider2_WalkMission);
    control->setAttackMission(spider2_AttackkMission);
    control->setSenseMission(spiderSense);
}

void spider2_WalkMission(AIDispatch* dispatch, SpiderAIControl* control) {
    if (dispatch != nullptr) dispatch->push(new SpiderType2WalkMission(control));
}

void spider2_AttackkMission(AIDispatch* dispatch, SpiderAIControl* control) {
    if (dispatch != nullptr) dispatch->push(new SpiderType2AttackMission(control));
}

int spiderSense(AIDispatch* dispatch, SpiderAIControl* control) {
    const Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    const Critter* child = getActiveChild();
    if (c == nullptr || child == nullptr || c->species == nullptr) return 0;
    const float awareness = c->species->awareness;
    // An awareness of 0 senses nothing. The limit itself is outside: with awareness 5 a child 4
    // away is sensed (16 < 25), one exactly 5 away is not. The negated test also turns down a NaN
    // distance.
    if (awareness == 0.0f ||
        !((child->position - c->position).lengthSquared() < awareness * awareness))
        return 0;
    // Sensing is more than a query: a positive answer puts the control in DETECT, also when the
    // attack mission is the caller.
    if (control != nullptr) control->startDection();
    return 1;
}

}  // namespace game
