#pragma once

#include <cstdint>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec3f.h"
#include "main/critters/CritterLink.h"

namespace mud {
class Sim;
class Thing;
}  // namespace mud

namespace game {

class Critter;

// Lets the player operate level objects with the action button: when the
// button goes down it picks the operable thing in front of the child (one
// that listens to action-button or joystick messages), then forwards the
// button, or the main stick, to it until the player lets go, walks away or
// the thing stops listening.
//
// Child and target are held weakly. With no child no input is read and
// the handler stays idle (a live target first gets its closing message);
// a target that dies while operated is dropped without a message.
class ActionButtonHandler : public bent::Task {
public:
    static constexpr int kBucket = 1;

    enum Mode {
        // No target.
        MODE_IDLE = 0,
        // Waits for the button to be released, then idle.
        MODE_WAIT_RELEASE = 1,
        // Operates a button target while the button is held.
        MODE_BUTTON = 2,
        // Steers a joystick target, the button still held since it began.
        MODE_STEER_HELD = 3,
        // Steers a joystick target, the button released.
        MODE_STEER = 4,
        // Steering ended by a new press: waits for the release, then idle.
        MODE_STEER_ENDED = 5,
    };

    // Range of the pick: a sphere round the child's box closer than this...
    static constexpr float kRange = 1.25f;
    // ... inside a wedge of this half-angle (degrees) to each side and up
    // and down, kWedgeHalfWidth wide at the child.
    static constexpr float kWedgeAngle = 20.0f;
    static constexpr float kWedgeHalfWidth = 0.25f;
    // The candidates: things within kSearchRadius of the point this far
    // ahead of the child.
    static constexpr float kSearchAhead = 1.5f;
    static constexpr float kSearchRadius = 1.5f;

    // The names of the wedge's planes, for diagnostics.
    static const char* const kPlaneNames[4];

    // A task on the simulation's game scheduler, scheduled at once.
    explicit ActionButtonHandler(const mud::Sim* sim);

    void setChild(Critter* c);
    Critter* getChild() const;
    mud::Thing* getTarget() const;
    int getMode() const { return mode; }

    void updateTask() override;
    // The nearest operable thing in range becomes the target; true when one
    // was found.
    bool acquireTarget();
    // Whether the thing is in the child's wedge and near enough; distance
    // (not below 0) is written when asked.
    bool inRange(mud::Thing* thing, float* distance) const;

    // The two messages the tick sends to the target.
    void buttonMessage(float value);
    void joystickMessage(bool active, float x, float y);
    // Publishes the point a steered machine heads for, a copy kept until
    // the next call; null, or a point that is not finite, withdraws it.
    void setJoystickMode(const bent::Vec3f* point);
    // Null when none is published.
    const bent::Vec3f* getSteeringPoint() const {
        return hasSteeringPoint ? &steeringPoint : nullptr;
    }

    int32_t mode = MODE_IDLE;
    const mud::Sim* sim;
    float lastButton = 0.0f;
    float lastStick[2] = {0.0f, 0.0f};
    bent::Vec3f steeringPoint;
    bool hasSteeringPoint = false;

private:
    // Ends the operation of a live target with its closing message.
    void closeTarget();

    CritterLink child;
    bent::WeakPtr<mud::Thing> target;
};

}  // namespace game
