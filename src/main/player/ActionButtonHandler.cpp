/*
 * Runs a state machine, one step a frame, that turns the action button and main stick into
 * messages for one target. updateTask reads the input, settles what a vanished target means for
 * the mode, acts on the mode, and only then stores the input as the last values. acquireTarget
 * picks the target with inRange, and inRange is asked again each frame while the target is
 * operated. Closing messages go out before the target is reset, because both message methods do
 * nothing without one.
 */
#include "main/player/ActionButtonHandler.h"

#include <cmath>

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/Plane4f.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/Thing.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"

namespace game {

namespace {

bool wantsButton(const mud::Thing* t) {
    return (t->messageInterest & mud::Thing::kWantsActionButton) != 0;
}
bool wantsStick(const mud::Thing* t) {
    return (t->messageInterest & mud::Thing::kWantsJoystick) != 0;
}

// A NaN would count as a pressed button and would differ from the last value on each frame, so it
// is turned into 0 at the source.
float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

// The order matches the normals and through arrays in inRange.
const char* const ActionButtonHandler::kPlaneNames[4] = {"right", "left", "top", "bottom"};

ActionButtonHandler::ActionButtonHandler(const mud::Sim* s)
    : bent::Task(s != nullptr ? s->gameScheduler : nullptr, kBucket), sim(s) {
    if (getScheduler() != nullptr) scheduleSoon();
}

void ActionButtonHandler::setChild(Critter* c) { child = c; }
Critter* ActionButtonHandler::getChild() const { return child.get(); }
mud::Thing* ActionButtonHandler::getTarget() const { return target.get(); }

bool ActionButtonHandler::inRange(mud::Thing* thing, float* distance) const {
    Critter* c = child.get();
    if (c == nullptr || thing == nullptr) return false;
    const bent::BoundingBox& box = thing->getBooBounds();
    if (box.isEmpty()) return false;
    const bent::Vec3f p = c->getPos();
    const bent::Vec3f centre = (box.min + box.max) * 0.5f;
    // Distance to the sphere round the box, not to the box itself: a cube of side 2 has a
    // half-diagonal of about 1.73, so with its centre 2.5 away d is about 0.77. The negated test
    // below also rejects a NaN.
    const float d = (centre - p).length() - 0.5f * (box.max - box.min).length();
    if (!(d <= kRange)) return false;
    const bent::Quat4f q = c->getOrient();
    const bent::Vec3f x = q.transformXAxis(), y = q.transformYAxis(), z = q.transformZAxis();
    const float s = std::sin(kWedgeAngle * 3.14159265f / 180.0f);
    const float k = std::cos(kWedgeAngle * 3.14159265f / 180.0f);
    // The normals point into the wedge, which opens along the child's y axis. One unit ahead it
    // reaches 0.25 + tan(20 degrees), about 0.61, to each side. A negative result for one plane is
    // enough to reject the box.
    const bent::Vec3f normals[4] = {y * s - x * k, y * s + x * k, y * s - z * k, y * s + z * k};
    const bent::Vec3f through[4] = {p + x * kWedgeHalfWidth, p - x * kWedgeHalfWidth,
                                    p + z * kWedgeHalfWidth, p - z * kWedgeHalfWidth};
    for (int i = 0; i < 4; ++i) {
        const bent::Plane4f plane(normals[i], -bent::dot(normals[i], through[i]));
        if (bent::classifyBoxByPlane(plane, box) < 0.0f) return false;
    }
    if (distance != nullptr) *distance = d > 0.0f ? d : 0.0f;
    return true;
}

bool ActionButtonHandler::acquireTarget() {
    target.reset();
    Critter* c = child.get();
    if (c == nullptr || sim == nullptr || sim->thingTree == nullptr) return false;
    const bent::Vec3f centre = c->getPos() + c->getOrient().transformYAxis() * kSearchAhead;
    bent::StackArray<mud::Thing*> found;
    const int n = sim->thingTree->find(centre, kSearchRadius, found);
    mud::Thing* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < n; ++i) {
        mud::Thing* t = found[i];
        if (t == c || !(wantsButton(t) || wantsStick(t))) continue;
        float d;
        if (!inRange(t, &d)) continue;
        // Things whose spheres contain the child all have distance 0; the strict comparison then
        // keeps the one found first.
        if (best == nullptr || d < bestDistance) {
            best = t;
            bestDistance = d;
        }
    }
    target = best;
    return best != nullptr;
}

void ActionButtonHandler::buttonMessage(float value) {
    mud::Thing* t = target.get();
    if (t == nullptr) return;
    // Set only when the value crosses between zero and non-zero: 0 to 0.4 gives 1, 0.4 to 0.7
    // gives 0. It needs lastButton to hold the previous frame's value still.
    const int32_t changed = (value != 0.0f) != (lastButton != 0.0f) ? 1 : 0;
    mud::ActionButtonMessage m(child.get(), value, changed);
    t->onMessage(m);
}

void ActionButtonHandler::joystickMessage(bool active, float x, float y) {
    mud::Thing* t = target.get();
    if (t == nullptr) return;
    mud::JoystickMessage m(child.get(), x, y, active ? 1 : 0);
    t->onMessage(m);
}

void ActionButtonHandler::setJoystickMode(const bent::Vec3f* point) {
    hasSteeringPoint = point != nullptr && std::isfinite(point->x) && std::isfinite(point->y) &&
                       std::isfinite(point->z);
    steeringPoint = hasSteeringPoint ? *point : bent::Vec3f();
}

void ActionButtonHandler::closeTarget() {
    if (target) {
        if (mode == MODE_BUTTON) buttonMessage(0.0f);
        if (mode == MODE_STEER_HELD || mode == MODE_STEER) joystickMessage(false, 0.0f, 0.0f);
    }
    target.reset();
}

void ActionButtonHandler::updateTask() {
    if (!child) {
        // Must come before the resets below: the closing message is chosen by mode and compared
        // with lastButton.
        closeTarget();
        mode = MODE_IDLE;
        lastButton = 0.0f;
        lastStick[0] = lastStick[1] = 0.0f;
        scheduleNextFrame();
        return;
    }
    float b = 0.0f, x = 0.0f, y = 0.0f;
    const bool frozen =
        sim != nullptr && sim->signals != nullptr && sim->signals->pausePlayerInput != 0;
    // While input is paused the zeros read as a release: a held button target gets its closing 0,
    // and steering goes on with a centred stick.
    if (!frozen) {
        const bent::ControllerState* pad = getGameController();
        b = finiteOrZero(pad->buttons[BUTTON_ACTION]);
        x = finiteOrZero(pad->mainStick.x);
        y = finiteOrZero(pad->mainStick.y);
    }
    const bool pressed = b != 0.0f;
    mud::Thing* t = target.get();
    // A target gone while operated: dropped without a message.
    if (t == nullptr && (mode == MODE_BUTTON || mode == MODE_STEER_HELD))
        mode = MODE_WAIT_RELEASE;
    else if (t == nullptr && mode == MODE_STEER)
        mode = MODE_IDLE;

    // From here on t is not null in the button and steering modes, as the step above has moved a
    // lost target out of them.
    switch (mode) {
        case MODE_IDLE:
            if (!pressed) break;
            // The child puts its invention away first.
            if (child->getInvention() != nullptr) child->deactivateInvention();
            // Without a find the button must be released first, so holding it does not search
            // again each frame. A thing that wants both kinds of message is steered.
            if (!acquireTarget()) {
                mode = MODE_WAIT_RELEASE;
            } else if (wantsStick(target.get())) {
                joystickMessage(true, x, y);
                mode = MODE_STEER_HELD;
            } else {
                buttonMessage(b);
                mode = MODE_BUTTON;
            }
            break;
        case MODE_WAIT_RELEASE:
        case MODE_STEER_ENDED:
            if (!pressed) mode = MODE_IDLE;
            break;
        case MODE_BUTTON:
            // The release is tested first, so it is reported even if the target has also left the
            // range. A target that stopped listening is dropped without a message.
            if (!pressed) {
                buttonMessage(0.0f);
                target.reset();
                mode = MODE_IDLE;
            } else if (!wantsButton(t)) {
                target.reset();
                mode = MODE_WAIT_RELEASE;
            } else if (!inRange(t, nullptr)) {
                buttonMessage(0.0f);
                target.reset();
                mode = MODE_WAIT_RELEASE;
            } else if (b != lastButton) {
                buttonMessage(b);
            }
            break;
        case MODE_STEER_HELD:
        case MODE_STEER: {
            // With the button still held, going straight to idle would make the same press pick a
            // target again.
            const int ended = mode == MODE_STEER_HELD ? MODE_WAIT_RELEASE : MODE_IDLE;
            if (mode == MODE_STEER && pressed) {
                joystickMessage(false, 0.0f, 0.0f);
                target.reset();
                mode = MODE_STEER_ENDED;
            } else if (!wantsStick(t)) {
                target.reset();
                mode = ended;
            } else if (!inRange(t, nullptr)) {
                joystickMessage(false, 0.0f, 0.0f);
                target.reset();
                mode = ended;
            } else {
                // The first frame after the release still forwards the stick before the mode
                // changes.
                if (x != lastStick[0] || y != lastStick[1]) joystickMessage(true, x, y);
                if (mode == MODE_STEER_HELD && !pressed) mode = MODE_STEER;
            }
            break;
        }
        // mode is a public integer, so a value outside the enum falls back to idle.
        default:
            mode = MODE_IDLE;
            break;
    }
    // Stored last, since the comparisons above need the previous frame's input.
    lastButton = b;
    lastStick[0] = x;
    lastStick[1] = y;
    scheduleNextFrame();
}

}  // namespace game
