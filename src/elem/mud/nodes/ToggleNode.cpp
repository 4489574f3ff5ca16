/*
 * Picks a goal of on or off from the switch inputs, then moves the output towards it by frame
 * time, reporting a new state only on arrival.
 */
#include "elem/mud/nodes/ToggleNode.h"

namespace mud {

void ToggleNode::updateNode(unsigned changedMask) {
    float* a = attributes;
    if (a[PAUSE] != 0.0f) return;
    // A toggle counts only on an update where the attribute changed to non-zero, so holding it
    // does not flip the goal repeatedly.
    bool toggled = (changedMask & (1u << TOGGLE)) != 0 && a[TOGGLE] != 0.0f;
    if (a[LOCK] == 0.0f) {
        if (a[TURN_ON] != 0.0f)
            a[GOAL] = 1.0f;
        else if (a[TURN_OFF] != 0.0f)
            a[GOAL] = 0.0f;
        else if (toggled)
            a[GOAL] = 1.0f - a[GOAL];
    } else if (a[OUTPUT] == a[GOAL]) {
        // Locked: the goal changes only once the output has settled.
        if (toggled)
            a[GOAL] = 1.0f - a[GOAL];
        else if (a[TURN_ON] != 0.0f)
            a[GOAL] = 1.0f;
        else if (a[TURN_OFF] != 0.0f)
            a[GOAL] = 0.0f;
    }

    if (a[OUTPUT] != a[GOAL]) {
        float dt = getFrameSeconds();
        if (a[GOAL] > 0.5f) {
            float ramp = a[ON_TIME];
            float next = a[OUTPUT] + dt / ramp;
            // A ramp of zero or less jumps to the goal. With ON_TIME 2 and 0.5 s frames the output
            // climbs by 0.25, and landing exactly on the goal makes the equality tests work.
            a[OUTPUT] = ramp <= 0.0f || next >= a[GOAL] ? a[GOAL] : next;
        } else {
            float ramp = a[OFF_TIME];
            float next = a[OUTPUT] - dt / ramp;
            a[OUTPUT] = ramp <= 0.0f || next <= a[GOAL] ? a[GOAL] : next;
        }
        flagSelf();
    }

    if (a[OUTPUT] == a[GOAL]) {
        a[STATE] = a[GOAL];
        a[STABLE] = 1.0f;
    } else {
        a[STABLE] = 0.0f;
    }
}

}  // namespace mud
