/*
 * Moves the output toward the goal by rate times frame seconds, clamped at the goal, and flags
 * itself again until the distance is zero.
 */
#include "elem/mud/nodes/DamperNode.h"

#include <algorithm>

namespace mud {

void DamperNode::updateNode(unsigned) {
    float* a = attributes;
    if (a[ENABLE] == 0.0f) return;
    float step = a[RATE] * getFrameSeconds();
    if (a[OUTPUT] < a[GOAL])
        a[OUTPUT] = std::min(a[OUTPUT] + step, a[GOAL]);
    else if (a[OUTPUT] > a[GOAL])
        a[OUTPUT] = std::max(a[OUTPUT] - step, a[GOAL]);
    a[DISTANCE] = a[OUTPUT] - a[GOAL];
    // Without this the chase would stall once no input changes.
    if (a[DISTANCE] != 0.0f) flagSelf();
}

}  // namespace mud
