/*
 * Copies INPUT to OUTPUT, and to the bound shared value if there is one, on updates that find
 * UPDATE nonzero. Changes made elsewhere arrive through sharedValueChanged, which sets OUTPUT.
 */
#include "elem/mud/nodes/LatchNode.h"

namespace mud {

LatchNode::LatchNode() : bound(nullptr) {}

LatchNode::~LatchNode() { sharedDisconnect(); }

bool LatchNode::init(const NodeParams* params) {
    if (!Node::init(params)) return false;
    const char* name = static_cast<const char*>(record->loadRel(kNameOffset));
    if (name != nullptr && name[0] != '\0') {
        bound = SharedValue::findOrCreate(name);
        bound->addListener(this);
        attributes[OUTPUT] = bound->value;
    }
    return true;
}

LatchNode* LatchNode::isLatchNode() { return this; }

void LatchNode::updateNode(unsigned) {
    if (attributes[UPDATE] == 0.0f) return;
    // Stored before the listeners are called, so a call back into sharedValueChanged finds OUTPUT
    // already equal and setInputAttr marks nothing.
    attributes[OUTPUT] = attributes[INPUT];
    if (bound == nullptr) return;
    bound->value = attributes[INPUT];
    if (bound->hasListeners()) bound->callListeners();
}

void LatchNode::sharedValueChanged() {
    if (bound != nullptr) setInputAttr(OUTPUT, bound->value);
}

void LatchNode::sharedDisconnect() {
    if (bound == nullptr) return;
    bound->removeListener(this);
    bound = nullptr;
}

}  // namespace mud
