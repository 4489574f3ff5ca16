/*
 * Runs a push as a state machine: update picks the nearest side face and sends her there, then
 * alternates between waiting (PushHold, PushReady) and strokes in which onUpdatePush moves her and
 * the platform by the same step. After a full step checkforground probes under the platform, and a
 * tipping result hands over to onUpdatePushOff, which slides and drops the platform without her.
 * The face and the attribute index are chosen once in PushStart and relied on by the later states.
 * The destructor releases the companions, camera and attribute, so update can pop early without
 * doing so itself.
 */
#include "main/player/youngest/PlayerMissionPush.h"

#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/DagParent.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "main/camera/PlayerCamera.h"
#include "main/camera/TandrelCamStack.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/WalkToPointMission.h"
#include "main/inventions/Targeter.h"
#include "main/player/FollowPlayerMission.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/player/youngest/PimmetEffects.h"
#include "main/player/youngest/PimmetMovement.h"

namespace {

using bent::Vec3f;

constexpr const char* kLaunchSfx = "characters/pimmet_extinguisher/fx_extinguisher_launch_sfx";
constexpr const char* kLaunchFx = "characters/pimmet_extinguisher/fx_extinguisher_launch";

bent::DebugOption s_snapPushables("snap pushables to ground", 1, 0, 2);
bent::DebugOption s_ignorePushableCollisions("ignore pushable collisions", 0, 0, 2);

// A shared value that does not exist counts as 0, so the controller is then obeyed.
bool ignoringController() {
    const mud::SharedValue* v = mud::SharedValue::find("ignoreController");
    return v != nullptr && v->value != 0.0f;
}

game::PlayerCamera* playerCamera() {
    game::TandrelCamStack* stack = game::TandrelCamStack::get();
    return stack != nullptr ? stack->getFallback() : nullptr;
}

float speciesFloat(const game::Critter* c, const char* key, float def, float lo, float hi) {
    return c != nullptr && c->species != nullptr ? c->species->config.getFloat(key, def, lo, hi)
                                                 : def;
}

bent::BoundingBox boxOf(const mud::Thing* t) { return t->getBooBounds(); }

}  // namespace

PlayerMissionPush::PlayerMissionPush(mud::Platform* target, game::FollowPlayerMission* follower1,
                                     game::FollowPlayerMission* follower2) {
    platform = target;
    followers[0] = follower1;
    followers[1] = follower2;
}

// Covers an end at any state. The follow message goes out only if a wait was sent and no follow
// has been sent since the start, so a normal release does not send it twice.
PlayerMissionPush::~PlayerMissionPush() {
    if (game::PlayerCamera* camera = playerCamera()) camera->endLockOn();
    if (toldToWait && !toldToFollow) sendToFollowers(kMessageFollow);
    setBeingPushed(0.0f);
}

namespace game {

PlayerMissionPush* makePlayerMissionPush(mud::Platform* target, FollowPlayerMission* follower1,
                                         FollowPlayerMission* follower2) {
    return new PlayerMissionPush(target, follower1, follower2);
}

}  // namespace game

mud::Node* PlayerMissionPush::platformNode() const {
    mud::Thing* t = platform.get();
    mud::Platform* p = t != nullptr ? t->isPlatform() : nullptr;
    // Platforms are made by platform nodes, which hand themselves in as the handler.
    return p != nullptr && p->handler != nullptr ? static_cast<mud::PlatformNode*>(p->handler)
                                                 : nullptr;
}

// Climbs from the platform's node to its parent in the DAG, the transform that movePlatform writes
// to. A missing link anywhere on the way gives null, which PushStart treats as a platform that
// cannot be pushed.
mud::TransformNode* PlayerMissionPush::transformNode() const {
    mud::Node* node = platformNode();
    mud::DagNode* dag = node != nullptr ? node->isDagNode() : nullptr;
    mud::Node* parent = dag != nullptr && dag->parent != nullptr ? dag->parent->isNode() : nullptr;
    return parent != nullptr ? parent->isTransformNode() : nullptr;
}

// Does nothing while beingPushedAttr is still -1, so it can be called before PushStart has looked
// the attribute up, as the destructor may do.
void PlayerMissionPush::setBeingPushed(float v) {
    mud::Node* node = platformNode();
    if (node != nullptr && beingPushedAttr >= 0) node->setInputAttr(beingPushedAttr, v);
}

// The flags are set even when both followers are gone; the destructor reads them to decide whether
// a follow message is still owed.
void PlayerMissionPush::sendToFollowers(int type) {
    if (type == kMessageWait) toldToWait = true;
    if (type == kMessageFollow) toldToFollow = true;
    const mud::Message m(type, nullptr);
    for (const bent::WeakPtr<game::FollowPlayerMission>& f : followers)
        if (game::FollowPlayerMission* h = f.get()) h->onMessage(m);
}

void PlayerMissionPush::onMessage(const mud::Message& m) {
    if (m.type != game::FollowerHandlersMessage::kType) return;
    const game::FollowerHandlersMessage& handlers = m.as<game::FollowerHandlersMessage>();
    followers[0] = handlers.first;
    followers[1] = handlers.second;
}

// True when the stick, turned by the camera's heading, points against the outward face normal. The
// limit of -0.8 allows about 37 degrees to either side of straight in, and a stick pushed no more
// than halfway is ignored. Without a camera the stick's heading is used as it is.
bool PlayerMissionPush::stickIntoFace() const {
    const bent::ControllerState* pad = game::getGameController();
    if (pad == nullptr) return false;
    const bent::Vec2f stick = pad->mainStick;
    if (!(std::sqrt(stick.x * stick.x + stick.y * stick.y) > 0.5f)) return false;
    const mud::Camera* camera = mud::g_sim != nullptr && mud::g_sim->cameraStack != nullptr
                                    ? mud::g_sim->cameraStack->getActiveCamera()
                                    : nullptr;
    const float h = (camera != nullptr ? mud::coords::heading(camera->getOrient()) : 0.0f) +
                    mud::coords::heading(stick);
    return bent::dot(mud::coords::forwardAxis(h, 0.0f), faceNormal) < -0.8f;
}

// Tests the platform's box at the place the step would take it. A hit blocks only if its normal
// opposes the step: the floor under a sideways push has an upright normal, whose dot product with
// the step is 0, so it does not stop the push.
bool PlayerMissionPush::blocked(const Vec3f& step) const {
    const mud::Thing* t = platform.get();
    const mud::ThingTree* tree = mud::g_sim != nullptr ? mud::g_sim->thingTree : nullptr;
    if (t == nullptr || tree == nullptr) return false;
    bent::BoundingBox box = boxOf(t);
    box.min += step;
    box.max += step;
    mud::SimCollisionResult hit;
    if (!tree->collideBox(t, box, 0x10, &hit)) return false;
    return s_ignorePushableCollisions.get() == 0 && bent::dot(hit.normal, step) < 0.0f;
}

// Adds the step to the current translate and writes it back as three separate inputs, x, y and z
// being consecutive attributes.
void PlayerMissionPush::movePlatform(const Vec3f& step) {
    mud::TransformNode* node = transformNode();
    if (node == nullptr) return;
    const Vec3f t = node->attrVec(mud::TransformNode::TRANSLATE_X) + step;
    node->setInputAttr(mud::TransformNode::TRANSLATE_X, t.x);
    node->setInputAttr(mud::TransformNode::TRANSLATE_X + 1, t.y);
    node->setInputAttr(mud::TransformNode::TRANSLATE_X + 2, t.z);
}

// Looks for ground from 0.32 above the point to 0.05 below it: for a base at 2.0 the segment runs
// from 2.32 to 1.95. Ground further down counts as none and gives kNoHeight, which callers compare
// exactly, so it must be returned unchanged.
float PlayerMissionPush::probeHeight(const Vec3f& at) const {
    const mud::ThingTree* tree = mud::g_sim != nullptr ? mud::g_sim->thingTree : nullptr;
    if (tree == nullptr) return kNoHeight;
    mud::SimCollisionResult hit;
    if (!tree->collideSegment(platform.get(), at + Vec3f(0, 0, 0.32f), at - Vec3f(0, 0, 0.05f),
                              0x10, &hit))
        return kNoHeight;
    return hit.point.z;
}

// Compares the ground under two opposite bottom corners and the middle of the base. Tipping means
// the middle agrees with one corner while the other is higher: with the first corner and the
// middle past a ledge, the heights are -99, -99 and 2.0. The cornerMissed flags stay set from one
// call to the next, so the corners need not miss in the same call to count as NoGround.
int PlayerMissionPush::checkforground() {
    const mud::Thing* t = platform.get();
    groundState = NoGround;
    if (t == nullptr) return groundState;
    const bent::BoundingBox box = boxOf(t);
    const float z0 = probeHeight(Vec3f(box.min.x, box.min.y, box.min.z));
    if (z0 == kNoHeight) cornerMissed[0] = 1;
    const float z2 = probeHeight(Vec3f(box.max.x, box.max.y, box.min.z));
    if (z2 == kNoHeight) cornerMissed[1] = 1;
    if (z0 != kNoHeight && std::fabs(z0 - z2) < 0.1f) {
        // Two misses must not pass for level ground: both heights would be -99 and their
        // difference 0. Returning here keeps that case at NoGround before the second level test.
        groundState = Level;
    } else if (cornerMissed[0] && cornerMissed[1]) {
        return groundState;
    }
    if (std::fabs(z0 - z2) < 0.1f) groundState = Level;
    const float z1 =
        probeHeight(Vec3f((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.min.z));
    // Tested last, so it overrides Level: heights of 1.00, 1.00 in the middle and 1.08 differ by
    // less than 0.1 but still give Tipping.
    if ((std::fabs(z0 - z1) < 0.1f && z1 + 0.05f < z2) ||
        (std::fabs(z2 - z1) < 0.1f && z1 + 0.05f < z0))
        groundState = Tipping;
    return groundState;
}

bent::DispatchResult PlayerMissionPush::update() {
    // Cleared on each update, ahead of the early returns, so switching children stays off while
    // she pushes.
    if (game::SquadController* squad = game::SquadController::getController())
        squad->modeFlags &= ~game::SquadController::kAllowSwitch;
    if (ignoringController()) {
        setBeingPushed(0.0f);
        return bent::DISPATCH_POP;
    }
    mud::Thing* target = platform.get();
    game::Critter* critter = getCritter();
    if (target == nullptr || critter == nullptr) return bent::DISPATCH_POP;
    game::AIDispatch* d = dispatch;
    switch (state) {
        case PushStart: {
            mud::Node* node = platformNode();
            if (transformNode() == nullptr) {
                // Nothing could move it.
                sendToFollowers(kMessageFollow);
                return bent::DISPATCH_POP;
            }
            // The node cannot be null here, because transformNode was reached through it.
            beingPushedAttr = node->lookupCustomNumericAttr("tandrelBeingPushed");
            groundState = NotProbed;
            const bent::BoundingBox box = boxOf(target);
            const Vec3f size = box.max - box.min;
            const Vec3f centre = (box.min + box.max) * 0.5f;
            Vec3f dist = critter->getPos() - centre;
            dist.z = 0.0f;
            // A and B are the middles of the x and y faces on her side, relative to the centre;
            // the closer one wins and a tie goes to y. For a box 2 by 4 with her at (3, 1), the
            // squared distances are 5 to A (1, 0) and 10 to B (0, 2), so she pushes the x face
            // with normal (1, 0, 0).
            const Vec3f A(dist.x >= 0.0f ? size.x / 2 : -size.x / 2, 0, 0);
            const Vec3f B(0, dist.y >= 0.0f ? size.y / 2 : -size.y / 2, 0);
            if ((A - dist).lengthSquared() < (B - dist).lengthSquared()) {
                pushAxis = Vec3f(1, 0, 0);
                faceNormal = Vec3f(dist.x > 0.0f ? 1.0f : -1.0f, 0, 0);
            } else {
                pushAxis = Vec3f(0, 1, 0);
                faceNormal = Vec3f(0, dist.y > 0.0f ? 1.0f : -1.0f, 0);
            }
            // The dot product picks the box's extent along the push axis. Half of it plus her
            // radius puts her just touching the face: extent 2, radius 0.5 and no offset give a
            // point 1.5 from the centre.
            pushPoint =
                centre +
                faceNormal * (bent::dot(size, pushAxis) / 2 + critter->getCollisionRadius() +
                              speciesFloat(critter, "pushOffset", 0.0f, -1e3f, 1e3f));
            // She keeps her own height, as the centre's height lies halfway up the box.
            pushPoint.z = critter->getPos().z;
            pushMaxDist = speciesFloat(critter, "pushMaxDist", 0.5f, 0.0f, 1e3f);
            traveled = 0.0f;
            // Sent only after the platform is known to be movable, and before the walk, so the
            // companions are already waiting while she approaches.
            sendToFollowers(kMessageWait);
            const game::Species* s = critter->species;
            game::walkToPointAndOrientMission(
                d, pushPoint, s != nullptr ? s->walkSpeed : 1.0f,
                s != nullptr ? s->walkAnimSpeed : 1.0f, std::sqrt(0.05f),
                mud::coords::heading(centre - pushPoint), true, true, -1.0f, true);
            game::startAnimMission(d, game::anims::WALK, true, false, false, 1.0f, -1.0f, false);
            if (game::PlayerCamera* camera = playerCamera()) camera->lockOnThing(target);
            state = PushApproach;
            return bent::DISPATCH_RUN;
        }
        // The walk is taken to be over by now: this state does not wait, but either accepts where
        // she stands or gives up.
        case PushApproach: {
            Vec3f gap = critter->getPos() - pushPoint;
            gap.z = 0.0f;
            // The limit is a squared distance, so she may be about 0.32 off on the ground plane;
            // she is then placed exactly on the push point.
            if (gap.lengthSquared() < 0.1f) {
                critter->moveCellPosition(pushPoint);
                critter->position = pushPoint;
                d->setAnim(game::anims::PUSH_START, mud::ANIM_RESTART);
                state = PushGrab;
                return bent::DISPATCH_RUN;
            }
            sendToFollowers(kMessageFollow);
            setBeingPushed(0.0f);
            return bent::DISPATCH_POP;
        }
        case PushGrab:
            if (!d->animFinished()) return bent::DISPATCH_YIELD;
            state = PushReady;
            return bent::DISPATCH_RUN;
        case PushHold:
            // The stick is tested before the button, so a stroke can start from here directly; the
            // button is read again when that stroke ends in PushReady.
            if (stickIntoFace()) {
                state = PushStroke;
                return bent::DISPATCH_YIELD;
            }
            if (d->animFinished()) d->setAnim(game::anims::PUSH_IDLE, mud::ANIM_LOOP);
            setBeingPushed(0.0f);
            [[fallthrough]];
        // The decision point between strokes. The action button is not read during a stroke, so
        // letting go takes effect when the stroke has ended. PushHold falls in here as well, so
        // that she can also let go while standing still.
        case PushReady: {
            const bent::ControllerState* pad = game::getGameController();
            const bool held = pad != nullptr && pad->buttons[game::BUTTON_ACTION] > 0.0f;
            if (!held || !game::PushableFunctionTest(target)) {
                d->setAnim(game::anims::PUSH_FINISH, mud::ANIM_RESTART);
                setBeingPushed(0.0f);
                sendToFollowers(kMessageFollow);
                if (game::PlayerCamera* camera = playerCamera()) camera->endLockOn();
                state = PushRelease;
                return bent::DISPATCH_YIELD;
            }
            if (stickIntoFace()) {
                state = PushStroke;
                return bent::DISPATCH_YIELD;
            }
            // Reached from PushHold, this just goes on waiting; without it the reset animation
            // would restart on each tick.
            if (state == PushHold) return bent::DISPATCH_YIELD;
            d->setAnim(game::anims::PUSH_ANIM_RESET, mud::ANIM_RESTART);
            state = PushHold;
            return bent::DISPATCH_RUN;
        }
        case PushStroke:
            return onUpdatePush();
        case PushRelease:
            if (!d->animFinished()) return bent::DISPATCH_YIELD;
            setBeingPushed(0.0f);
            return bent::DISPATCH_POP;
        // She lets go and the companions are released before the platform goes over; from here on
        // only the platform moves.
        case PushOffStart:
            d->setAnim(game::anims::PUSH_FINISH, mud::ANIM_RESTART);
            setBeingPushed(0.0f);
            sendToFollowers(kMessageFollow);
            state = PushOff;
            return bent::DISPATCH_YIELD;
        case PushOff:
            return onUpdatePushOff();
        default:
            return bent::DISPATCH_YIELD;
    }
}

// Moves one tick of a stroke and relies on update having checked the critter and the platform. A
// stroke ends in PushReady when it has covered pushMaxDist or is blocked, or in PushOffStart when
// the platform tips.
int PlayerMissionPush::onUpdatePush() {
    game::Critter* critter = getCritter();
    game::AIDispatch* d = dispatch;
    const float scale = speciesFloat(critter, "pushSpeedScale", 0.5f, 0.0f, 1e3f);
    const bool extinguisher =
        critter->species != nullptr && critter->species->name == "pimmet_extinguisher";
    if (!extinguisher) {
        d->setAnim(game::anims::PUSH, mud::ANIM_LOOP);
    } else if (game::pimmetHasJumper()) {
        // A different animation means that pushing has just begun, so the effect clock restarts.
        // Strokes that follow each other directly keep the animation and with it the clock.
        if (critter->getAnimId() != game::anims::PUSH) {
            fxTimer = nextFx = 0.0f;
            d->setAnim(game::anims::PUSH, mud::ANIM_LOOP);
            game::startPimmetEffect(launchEffect, kLaunchSfx, critter, true);
        } else {
            fxTimer += d->getScheduler() != nullptr ? d->getScheduler()->secondsPerTick : kStep;
        }
        // Both timers start at 0, so the effect fires on the first tick and then at each repeat,
        // at 0, 0.5 and 1.0 seconds by default. The lower bound on the repeat keeps nextFx moving
        // forward.
        if (nextFx <= fxTimer) {
            game::firePimmetEffect(kLaunchFx, critter, true);
            nextFx += speciesFloat(critter, "jetPackFxRepeat", 0.5f, 1e-3f, 1e3f);
        }
    } else {
        d->setAnim("old_push", mud::ANIM_LOOP);
    }
    // The rate grows with the same scale as the step below, so her walk keeps pace with the
    // platform at other push speeds.
    d->setAnimRate(2.0f * scale * 0.8341675f);
    setBeingPushed(1.0f);
    const float walk = critter->species != nullptr ? critter->species->walkSpeed : 1.0f;
    Vec3f step = -faceNormal * (walk * scale) * kStep;
    traveled += step.length();
    if (traveled >= pushMaxDist) {
        // Cuts the last step so that a stroke covers exactly pushMaxDist. With walk speed 1, scale
        // 0.5 and distance 0.5 a step is 0.01668; the 30th brings the total to 0.5005, so it is
        // shortened to 0.01618.
        const float len = step.length() - (traveled - pushMaxDist);
        // A species with walk speed or scale 0 gives a zero step, which cannot be normalized.
        step = step.lengthSquared() > 0.0f ? step.normalized() * len : step;
        critter->move(kStep, critter->getPos() + step, critter->getOrient());
        movePlatform(step);
        traveled = 0.0f;
        state = PushReady;
        return bent::DISPATCH_YIELD;
    }
    if (blocked(step)) {
        d->setAnimRate(0.0f);
        state = PushReady;
        traveled = 0.0f;
        setBeingPushed(0.0f);
        return bent::DISPATCH_YIELD;
    }
    critter->move(kStep, critter->getPos() + step, critter->getOrient());
    movePlatform(step);
    // The probe comes after the move so that it sees the new position. With snapping off it is
    // skipped altogether, and a ledge does not start the push-off.
    if (s_snapPushables.get() != 0 && checkforground() == Tipping) {
        state = PushOffStart;
        traveled = 0.0f;
    }
    return bent::DISPATCH_YIELD;
}

// Probes again on each tick and acts on the result: Level ends the mission, Tipping slides the
// platform further out, and NoGround lowers it.
int PlayerMissionPush::onUpdatePushOff() {
    setBeingPushed(1.0f);
    // Without snapping the platform cannot go over the ledge: the push is over.
    if (s_snapPushables.get() == 0) return bent::DISPATCH_POP;
    switch (checkforground()) {
        case Level:
            traveled = 0.0f;
            setBeingPushed(0.0f);
            return bent::DISPATCH_POP;
        case Tipping: {
            dropTicks = 0;
            // About 0.05 per tick in the direction of the push, whatever her walk speed.
            // faceNormal has length 1, so the step is not zero and can be normalized below.
            Vec3f step = -faceNormal * 1.5f * kStep;
            traveled += step.length();
            if (traveled >= pushMaxDist / 2) {
                const float len = step.length() - (traveled - pushMaxDist / 2);
                step = step.normalized() * len;
                traveled = 0.0f;
            }
            if (blocked(step)) {
                dispatch->setAnimRate(0.0f);
                traveled = 0.0f;
                state = PushReady;
                return bent::DISPATCH_YIELD;
            }
            movePlatform(step);
            return bent::DISPATCH_YIELD;
        }
        // Looks up to 8 units down from the middle of the box for a place to land. Only misses in
        // a row count toward kMaxDropTicks, since a hit or a tipping tick sets the count back to
        // 0.
        default: {
            const mud::Thing* t = platform.get();
            const mud::ThingTree* tree = mud::g_sim != nullptr ? mud::g_sim->thingTree : nullptr;
            mud::SimCollisionResult hit;
            const bent::BoundingBox box = boxOf(t);
            const Vec3f m = (box.min + box.max) * 0.5f;
            if (tree == nullptr || !tree->collideSegment(t, m, m - Vec3f(0, 0, 8), 0x10, &hit)) {
                // No ground within reach: it stays where it is, and the push ends.
                return ++dropTicks >= kMaxDropTicks ? bent::DISPATCH_POP : bent::DISPATCH_YIELD;
            }
            dropTicks = 0;
            float f = hit.time;
            // Written as a negation so that a NaN also becomes 0.
            if (!(f >= 0.0f)) f = 0.0f;
            if (f > 1.0f) f = 1.0f;
            // Moves the base part of the way to the ground, by a larger share the nearer it is.
            // With the base at 5, the middle at 5.5 and ground at 1.5, the hit is at 0.5 of the
            // segment, so the remaining -3.5 is halved to -1.75; the next tick starts from 3.25.
            movePlatform((hit.point - Vec3f(m.x, m.y, box.min.z)) * (1.0f - f));
            return bent::DISPATCH_YIELD;
        }
    }
}
