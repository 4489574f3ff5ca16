/*
 * Keeps up to ten attributes and the shared values named in the record equal. updateNode copies
 * values into attributes when kChangedOther is set; otherwise it writes the changed attributes out
 * and calls the listeners. sharedValueChanged only flags the node, so the copying itself is left
 * to updateNode.
 */
#include "elem/mud/nodes/GameStateNode.h"

namespace mud {

GameStateNode::GameStateNode() {
    for (SharedValue*& b : bound) b = nullptr;
}

GameStateNode::~GameStateNode() { sharedDisconnect(); }

bool GameStateNode::init(const NodeParams* params) {
    if (!Node::init(params)) return false;
    for (int i = 0; i < kValues; ++i) {
        const char* name = static_cast<const char*>(record->loadRel(kNamesOffset + 4 * i));
        if (name == nullptr || name[0] == '\0') continue;
        bound[i] = SharedValue::findOrCreate(name);
        bound[i]->addListener(this);
    }
    return true;
}

GameStateNode* GameStateNode::isGameStateNode() { return this; }

void GameStateNode::updateNode(unsigned changedMask) {
    if (changedMask & kChangedOther) {
        // A value changed elsewhere (or the first update): values win.
        for (int i = 0; i < kValues; ++i)
            if (bound[i] != nullptr) attributes[i] = bound[i]->value;
        // Attribute changes in the same mask are not written out: with kChangedOther and bit 2
        // both set, a bound attribute 2 simply takes its value.
        return;
    }
    for (int i = 0; i < kValues; ++i) {
        if (bound[i] == nullptr || (changedMask & (1u << i)) == 0) continue;
        bound[i]->value = attributes[i];
        if (bound[i]->hasListeners()) bound[i]->callListeners();
    }
}

void GameStateNode::sharedValueChanged() { flagSelf(); }

void GameStateNode::sharedDisconnect() {
    for (SharedValue*& b : bound) {
        // Cleared slots are skipped, so the destructor may follow an earlier disconnect.
        if (b == nullptr) continue;
        b->removeListener(this);
        b = nullptr;
    }
}

SharedValue* GameStateNode::getSharedValue(int i) const {
    return i >= 0 && i < kValues ? bound[i] : nullptr;
}

}  // namespace mud
