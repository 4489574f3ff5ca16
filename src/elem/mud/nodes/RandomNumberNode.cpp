/*
 * Draws a new target on a timer held in elapsed and puts out either the target itself or a blend
 * towards it from the previous one.
 */
#include "elem/mud/nodes/RandomNumberNode.h"

#include "elem/bent/math/RandomStream.h"

namespace mud {

RandomNumberNode::RandomNumberNode() : target(0.0f), previous(0.0f), elapsed(0.0f) {}

bool RandomNumberNode::init(const NodeParams* params) {
    if (!Node::init(params)) return false;
    float* a = attributes;
    target = bent::rrand(a[MIN_NUMBER], a[MAX_NUMBER]);
    previous = bent::rrand(a[MIN_NUMBER], a[MAX_NUMBER]);
    a[OUTPUT] = a[SMOOTH_TRANSITION] != 0.0f ? previous : target;
    elapsed = 0.0f;
    return true;
}

void RandomNumberNode::updateNode(unsigned) {
    float* a = attributes;
    if (a[ENABLE] == 0.0f) return;
    elapsed += getFrameSeconds();
    if (elapsed >= a[UPDATE_TIME]) {
        previous = target;
        target = bent::rrand(a[MIN_NUMBER], a[MAX_NUMBER]);
        elapsed = 0.0f;
    }
    // Testing UPDATE_TIME first keeps the division below from a zero divisor. With previous 2,
    // target 6 and 0.5 of 2 seconds elapsed, the output is 3.
    if (a[UPDATE_TIME] <= 0.0f || a[SMOOTH_TRANSITION] == 0.0f)
        a[OUTPUT] = target;
    else
        a[OUTPUT] = previous + (elapsed / a[UPDATE_TIME]) * (target - previous);
    flagSelf();
}

}  // namespace mud
