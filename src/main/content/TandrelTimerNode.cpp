/*
 * Runs the base timer near a point and brings it to rest far from it. The init method finds the
 * custom attributes; updateNode caches their values as they change, then compares the player's
 * squared distance with the cutoff to decide whether the base update runs. The parked flag carries
 * that decision from one update to the next.
 */
#include "main/content/TandrelTimerNode.h"

#include "elem/mud/world/Sim.h"
#include "elem/mud/world/Thing.h"

bool TandrelTimerNode::init(const mud::NodeParams* params) {
    if (!mud::TimerNode::init(params)) return false;
    cutoffIndex = lookupCustomNumericAttr("tandrTimerCutoffDist");
    if (cutoffIndex < 0) cutoffIndex = lookupCustomNumericAttr("tandrTimerFarDist");
    xIndex = lookupCustomNumericAttr("tandrTimerX");
    yIndex = lookupCustomNumericAttr("tandrTimerY");
    zIndex = lookupCustomNumericAttr("tandrTimerZ");
    return true;
}

// With start 0, stop 2, rate 1 and dt 0.1 this holds from 1.9 up, and also up to 0.2, which
// catches a time that has just gone back to its start.
bool TandrelTimerNode::endOfCycle() const {
    float dt = getFrameSeconds();
    const float* a = attributes;
    return a[CURRENT_TIME] + a[RATE] * dt >= a[STOP_TIME] ||
           a[CURRENT_TIME] <= a[START_TIME] + 2.0f * dt;
}

void TandrelTimerNode::updateNode(unsigned changedMask) {
    auto changed = [changedMask](int i) { return i >= 0 && (changedMask & changedBit(i)) != 0; };
    if (changed(cutoffIndex)) cutoffSq = attributes[cutoffIndex] * attributes[cutoffIndex];
    if (changed(xIndex)) pointX = attributes[xIndex];
    if (changed(yIndex)) pointY = attributes[yIndex];
    if (changed(zIndex)) pointZ = attributes[zIndex];
    mud::Thing* player = mud::g_sim != nullptr ? mud::g_sim->playerThing : nullptr;
    if (player == nullptr) {
        mud::TimerNode::updateNode(changedMask);
        return;
    }
    bent::Vec3f d = player->getPos() - bent::Vec3f(pointX, pointY, pointZ);
    float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (d2 <= cutoffSq) {
        parked = 0;
        mud::TimerNode::updateNode(changedMask);
        return;
    }
    if (parked == 0) {
        mud::TimerNode::updateNode(changedMask);
        if (endOfCycle()) {
            parked = 1;
            attributes[CURRENT_TIME] = attributes[STOP_TIME];
        }
    }
    // Once parked, the base update is skipped, so the node flags itself to have the distance
    // looked at again.
    if (parked != 0) flagSelf();
}
