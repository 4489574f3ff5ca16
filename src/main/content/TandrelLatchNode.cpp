/*
 * Turns the latch into a one-update pulse when its attribute is above 0, and otherwise leaves the
 * work to the base latch.
 */
#include "main/content/TandrelLatchNode.h"

namespace game {

bool TandrelLatchNode::init(const mud::NodeParams* params) {
    if (!mud::LatchNode::init(params)) return false;
    oneTickIndex = lookupCustomNumericAttr("tandrLatchUpdateForOneTick");
    lastInput = attributes[INPUT];
    return true;
}

void TandrelLatchNode::updateNode(unsigned changedMask) {
    if (oneTickIndex < 0 || !(attributes[oneTickIndex] > 0.0f)) {
        mud::LatchNode::updateNode(changedMask);
        return;
    }
    // With OUTPUT 2 and a new INPUT of 5, one update shows 5 and the next restores 2. Restoring
    // comes first, so a new pulse never saves the old pulse's value.
    if (pending != 0) {
        attributes[OUTPUT] = savedOutput;
        pending = 0;
    }
    if (attributes[UPDATE] == 0.0f) {
        updateWasOff = 1;
        return;
    }
    float input = attributes[INPUT];
    // An unchanged input fires again only after UPDATE has been off.
    if (input == lastInput && updateWasOff == 0) return;
    lastInput = input;
    pending = 1;
    savedOutput = attributes[OUTPUT];
    attributes[OUTPUT] = input;
    if (bound != nullptr) {
        bound->value = input;
        if (bound->hasListeners()) bound->callListeners();
    }
    flagSelf();
    updateWasOff = 0;
}

}  // namespace game
