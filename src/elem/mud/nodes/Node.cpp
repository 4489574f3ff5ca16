/*
 * Gives graph nodes their common attribute handling: access, change marking, saving and name
 * lookup. Attributes form one float array, the type's own first and the record's custom numeric
 * ones last, and saving and the lookups rely on that split. A marked change sets bits in
 * changedMask and makes the node dirty in its graph. The constructor leaves graph, record and
 * attributes null, so they must be filled in before the methods that use them run.
 */
#include "elem/mud/nodes/Node.h"

#include <cmath>
#include <cstring>

#include "elem/bent/data/BitPacker.h"
#include "elem/mud/nodes/NodeGraph.h"

namespace mud {

// All change bits start set, so a first update that reads this mask sees every attribute as
// changed.
Node::Node()
    : graph(nullptr),
      index(0),
      attributes(nullptr),
      changedMask(0xFFFFFFFFu),
      schema(nullptr),
      record(nullptr) {}

Node::~Node() {}

bool Node::init(const NodeParams*) { return true; }
bool Node::link(const NodeParams*) { return true; }

// Writes no indices or counts, so restore must walk the same order with the same tests. With 10
// attributes, 3 of them custom, typeCount is 7: attributes 0 to 6 follow their schema rows and 7
// to 9 are written as floats regardless.
void Node::save(bent::BitPacker& packer) {
    int a = numAttributes();
    int typeCount = a - static_cast<int>(record->getCustomNumericCount());
    for (int i = 0; i < a; ++i) {
        if (i < typeCount) {
            const twig::NodeAttributeInfo* row =
                schema != nullptr ? schema->getAttribute(i) : nullptr;
            if (row == nullptr || (row->flags & twig::NodeAttributeInfo::kSaved) == 0) continue;
            // Saved files depend on this rule: any of the kind bits 1 and 4
            // makes the attribute one bit.
            if (row->flags & twig::NodeAttributeInfo::kSaveAsBit) {
                // Only zero or nonzero survives: 0.5 comes back as 1.
                packer.writeBit(attributes[i] != 0.0f);
                continue;
            }
        }
        packer.writeFloat(attributes[i]);
    }
}

// Attributes that save skipped keep their present values, and nothing is marked changed.
bool Node::restore(bent::BitUnpacker& unpacker) {
    int a = numAttributes();
    int typeCount = a - static_cast<int>(record->getCustomNumericCount());
    for (int i = 0; i < a; ++i) {
        if (i < typeCount) {
            const twig::NodeAttributeInfo* row =
                schema != nullptr ? schema->getAttribute(i) : nullptr;
            if (row == nullptr || (row->flags & twig::NodeAttributeInfo::kSaved) == 0) continue;
            if (row->flags & twig::NodeAttributeInfo::kSaveAsBit) {
                attributes[i] = unpacker.readBit() ? 1.0f : 0.0f;
                continue;
            }
        }
        attributes[i] = unpacker.readFloat();
    }
    return true;
}

void Node::setDynamicCells(const twig::CellSet&) {}
Node* Node::getShapeNode() { return nullptr; }

// These queries stand in for type checks: the base answers null, and a subclass such as LatchNode
// overrides its own to return itself.
DagNode* Node::isDagNode() { return nullptr; }
LocatorNode* Node::isLocatorNode() { return nullptr; }
TransformNode* Node::isTransformNode() { return nullptr; }
LODNode* Node::isLODNode() { return nullptr; }
PlatformNode* Node::isPlatformNode() { return nullptr; }
LightNode* Node::isLightNode() { return nullptr; }
EffectControlNode* Node::isEffectControlNode() { return nullptr; }
EffectNode* Node::isEffectNode() { return nullptr; }
GameStateNode* Node::isGameStateNode() { return nullptr; }
LatchNode* Node::isLatchNode() { return nullptr; }
TimerNode* Node::isTimerNode() { return nullptr; }
PlayerLocationNode* Node::isPlayerLocationNode() { return nullptr; }
GameSaveControlNode* Node::isGameSaveControlNode() { return nullptr; }
CameraNode* Node::isCameraNode() { return nullptr; }
BodyNode* Node::isBodyNode() { return nullptr; }

float* Node::getAttrs(int* count) const {
    if (count != nullptr) *count = numAttributes();
    return attributes;
}

// n must not exceed numAttributes(), and no change is marked.
void Node::setAttrs(const float* values, int n) {
    for (int i = 0; i < n; ++i) attributes[i] = values[i];
}

void Node::resetAttrs() {
    int a = numAttributes();
    for (int i = 0; i < a; ++i) attributes[i] = record->getStartValue(static_cast<unsigned>(i));
}

bool Node::validAttr(int i, float v) const {
    return i >= 0 && i < numAttributes() && std::isfinite(v);
}

void Node::setInputAttr(int i, float v) {
    // An equal value marks nothing, so setting it again causes no update. NaN never compares equal
    // and marks each time.
    if (attributes[i] == v) return;
    attributes[i] = v;
    markChanged(changedBit(i));
}

void Node::markChanged(uint32_t bits) {
    changedMask |= bits;
    graph->markDirty(index);
}

float Node::getFrameSeconds() const {
    const bent::Scheduler* s = graph->getScheduler();
    return s != nullptr ? s->frameSeconds : 0.0f;
}

// Counts only the source side: the attribute must feed a connection listed in this node's record.
bool Node::isConnected(int attribute) const {
    unsigned n = record->getConnectionCount();
    for (unsigned c = 0; c < n; ++c)
        if (static_cast<int>(record->getConnection(c)->getSourceAttr()) == attribute) return true;
    return false;
}

// Returns a position in the whole array, or -1. With 10 attributes and 3 custom ones, the second
// name (k = 1) gives 10 - 3 + 1 = 8.
int Node::lookupCustomNumericAttr(const char* name) const {
    const twig::NodeCustomAttrs* custom = record->getCustomAttrs();
    if (custom == nullptr) return -1;
    unsigned c = custom->getNumericCount();
    for (unsigned k = 0; k < c; ++k)
        if (std::strcmp(custom->getNumericName(k), name) == 0)
            return numAttributes() - static_cast<int>(c) + static_cast<int>(k);
    return -1;
}

const char* Node::getCustomStringAttr(const char* name) const {
    const twig::NodeCustomAttrs* custom = record->getCustomAttrs();
    return custom != nullptr ? custom->findString(name) : nullptr;
}

const char* Node::getAttrName(int i) const {
    const twig::NodeCustomAttrs* custom = record->getCustomAttrs();
    if (custom != nullptr) {
        // Undoes the lookup above: with the same counts first is 7, so index 8 is custom name 1,
        // and index 6 falls through to the schema.
        int first = numAttributes() - static_cast<int>(custom->getNumericCount());
        if (i >= first && i < numAttributes())
            return custom->getNumericName(static_cast<unsigned>(i - first));
    }
    const twig::NodeAttributeInfo* row = schema != nullptr ? schema->getAttribute(i) : nullptr;
    return row != nullptr ? row->name : nullptr;
}

}  // namespace mud
