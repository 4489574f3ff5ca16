/*
 * Drives polygon trails, lightning bolts and the locators that attract the bolts. These nodes
 * follow one pattern: init creates an effect object, updateNode copies attributes into it, and the
 * destructor frees it. The trail and lightning nodes also check their record and choose cells in
 * init, then fetch their shader in link. Lightning finds its targets by node index and confirms
 * their kind through a list of all live locators, so it needs no type information from the nodes.
 */
#include "elem/mud/nodes/PolyTrailNode.h"

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/PSystemNode.h"
#include "elem/mud/particles/LightningThing.h"
#include "elem/mud/particles/PolyTrailThing.h"
#include "elem/mud/render/ShaderResourceMap.h"
#include "elem/resdata/GameShaderResource.h"

namespace mud {

namespace {

LightningLocatorNode* s_lightningLocators = nullptr;

// The negated test also sends NaN to lo. Callers cast the result to an integer type, which is
// undefined for NaN or for a value out of range.
float clampFloat(float v, float lo, float hi) {
    if (!(v > lo)) return lo;
    return v < hi ? v : hi;
}

// Takes the pointer by reference so that the node's own member ends up null. The objects are
// created from params->allocator but freed through the graph's, so the two have to match.
template <class T>
void destroyThing(NodeGraph* graph, T*& thing) {
    if (graph != nullptr && graph->getAllocator() != nullptr)
        bent::deleteObj(*graph->getAllocator(), thing);
    thing = nullptr;
}

}  // namespace

// Chooses the cells to draw in; false means bad data and fails the node's init. The size check
// comes before any read of the record, and the later shader and target reads rely on it too. Cells
// given in params win over the record's list, and an absent or empty list is valid and leaves the
// set empty.
bool EffectThingNode::cellsFor(const NodeParams* params, unsigned size, twig::CellSet* out) const {
    NodeDataReader data(this);
    if (!data.has(0, size)) {
        bent::dbg_dprintf("Node \"%s\": its data lies outside the resource.\n", name());
        return false;
    }
    if (!params->cells.empty()) {
        *out = params->cells;
        return true;
    }
    out->clear();
    int n = record->loadS32(kCellCountOffset);
    // Cut before the extent check, so an oversized count needs bytes only for the cells that are
    // really read.
    if (n > twig::CellSet::kMaxCells) n = twig::CellSet::kMaxCells;
    if (n <= 0) return true;
    const uint8_t* ids = static_cast<const uint8_t*>(record->loadRel(kCellListOffset));
    if (ids == nullptr) return true;
    // Cell ids are big-endian 16-bit values, so 5 cells need 10 bytes.
    if (NodeResourceCheck::extentFrom(ids) < 2u * unsigned(n)) {
        bent::dbg_dprintf("Node \"%s\": its cells lie outside the resource.\n", name());
        return false;
    }
    for (int i = 0; i < n; ++i) out->add({bent::loadBE16(ids + 2 * i)});
    return true;
}

const twig::GameShaderResource* EffectThingNode::shaderFor() const {
    const auto* res = static_cast<const twig::GameShaderResource*>(record->loadRel(kShaderOffset));
    return graph->getShaderResourceMap().find(res);
}

// Trail ----------------------------------------------------------------------

PolyTrailNode::~PolyTrailNode() { destroyThing(graph, thing); }

// The record is checked before the trail is allocated, so a refused record leaves nothing to free.
bool PolyTrailNode::init(const NodeParams* params) {
    if (!DagNode::init(params)) return false;
    twig::CellSet cells;
    if (!cellsFor(params, kRecordSize, &cells)) return false;
    thing = bent::newObj<PolyTrailThing>(*params->allocator);
    if (thing == nullptr) return false;
    thing->setRendererCells(cells);
    return true;
}

bool PolyTrailNode::link(const NodeParams* params) {
    if (!DagNode::link(params)) return false;
    if (thing != nullptr) thing->setShader(shaderFor());
    return true;
}

void PolyTrailNode::updateNode(unsigned mask) {
    if (thing == nullptr) return;
    const float* a = attributes;
    // The trail grows only when the parent moves while enabled. addSegment takes no position, so
    // the line transform must be set first.
    if ((mask & kChangedParentTransform) && a[ENABLE] != 0.0f) {
        thing->setLineTransform(getParentWorldTransform());
        thing->addSegment();
    }
    if ((mask & ~kChangedParentTransform) == 0) return;
    // The attribute holds the full length: 3 gives a half width of 1.5.
    thing->halfWidth = a[LINE_LENGTH] * 0.5f;
    thing->maxDistance = a[MAX_DISTANCE];
    thing->maxAge = a[MAX_AGE];
    thing->startColor = bent::Color3f(a[START_R], a[START_G], a[START_B]);
    thing->endColor = bent::Color3f(a[END_R], a[END_G], a[END_B]);
    // Clamped to what a uint8_t can hold: 300 becomes 255 and -1 becomes 0.
    thing->subdivisions = static_cast<uint8_t>(clampFloat(a[SUBDIVISIONS], 0.0f, 255.0f));
    thing->billboard = a[BILLBOARD] != 0.0f;
    thing->setParamMode(static_cast<int>(clampFloat(a[PARAM_MODE], 0.0f, 255.0f)));
}

void PolyTrailNode::setDynamicCells(const twig::CellSet& cells) {
    if (thing != nullptr) thing->setRendererCells(cells);
}

// Lightning -------------------------------------------------------------------

LightningNode::~LightningNode() { destroyThing(graph, thing); }

bool LightningNode::init(const NodeParams* params) {
    if (!DagNode::init(params)) return false;
    twig::CellSet cells;
    if (!cellsFor(params, kRecordSize, &cells)) return false;
    thing = bent::newObj<LightningThing>(*params->allocator);
    if (thing == nullptr) return false;
    thing->setRendererCells(cells);
    return true;
}

// Resolves the target indices to locators, which stay owned by their graph. One bad index fails
// the whole link, with a message naming the target.
bool LightningNode::link(const NodeParams* params) {
    if (!DagNode::link(params)) return false;
    if (thing == nullptr) return true;
    int n = record->loadS32(kTargetCountOffset);
    bool ok;
    const uint8_t* list = NodeDataReader(this).indexArray(kTargetListOffset, n, &ok);
    if (!ok) {
        bent::dbg_dprintf("Node \"%s\": its %d targets lie outside the resource.\n", name(), n);
        return false;
    }
    // Room for all n targets is reserved before the first addTarget.
    if (!thing->allocateTargets(n)) return false;
    for (int i = 0; i < n; ++i) {
        int k = bent::loadBES32(list + 4 * i);
        // The index is range-checked before getNode; from then rejects a node of another kind, so
        // -1 and a wrong node both end up as null.
        LightningLocatorNode* t = k >= 0 && k < graph->getNodeCount()
                                      ? LightningLocatorNode::from(graph->getNode(k))
                                      : nullptr;
        if (t == nullptr) {
            bent::dbg_dprintf(
                "Node \"%s\": target %d names node %d, which is no lightning locator.\n", name(), i,
                k);
            return false;
        }
        thing->addTarget(t);
    }
    thing->setShader(shaderFor());
    return true;
}

void LightningNode::updateNode(unsigned mask) {
    if (thing == nullptr) return;
    const float* a = attributes;
    if (mask & kChangedParentTransform) thing->setTransform(getParentWorldTransform());
    if ((mask & ~kChangedParentTransform) == 0) return;
    thing->setEnabled(a[ENABLE] != 0.0f);
    thing->widthMin = a[WIDTH_MIN];
    thing->widthMax = a[WIDTH_MAX];
    thing->startWidth = a[START_WIDTH];
    thing->endWidth = a[END_WIDTH];
    thing->jaggedness = a[JAGINESS];
    thing->branchProbability = a[BRANCH_PROB];
    thing->branchDepth =
        static_cast<uint8_t>(clampFloat(a[BRANCH_DEPTH], 0.0f, float(kMaxBranchDepth)));
    thing->segmentLength = a[SEG_LENGTH];
    // The rate is cut to a whole number of sixtieths: 90.7 becomes 90 and gives 1.5. The clamp
    // keeps the interval between 0 and 60.
    thing->updateInterval =
        float(static_cast<int>(clampFloat(a[UPDATE_RATE], 0.0f, 3600.0f))) / 60.0f;
    thing->startOpacity = a[START_ALPHA];
    thing->endOpacity = a[END_ALPHA];
    thing->maxBolts = static_cast<int>(clampFloat(a[MAX_BOLTS], 0.0f, 1024.0f));
    thing->boltVarianceMax = a[MAX_BOLT_VARIANCE];
    thing->boltVarianceMin = a[MIN_BOLT_VARIANCE];
    thing->branchLengthScale = a[BRANCH_LENGTH_SCALE];
}

void LightningNode::setDynamicCells(const twig::CellSet& cells) {
    if (thing != nullptr) thing->setRendererCells(cells);
}

// Locator ---------------------------------------------------------------------

LightningLocatorNode::LightningLocatorNode()
    : m_kindNext(s_lightningLocators), m_kindPrev(nullptr) {
    // New locators go to the front of the list. A null m_kindPrev marks the head, which the
    // destructor depends on.
    if (s_lightningLocators != nullptr) s_lightningLocators->m_kindPrev = this;
    s_lightningLocators = this;
}

LightningLocatorNode::~LightningLocatorNode() {
    destroyThing(graph, attractor);
    // Unlinks from the head, middle or end; without this, from would walk into a destroyed node.
    if (m_kindPrev != nullptr)
        m_kindPrev->m_kindNext = m_kindNext;
    else
        s_lightningLocators = m_kindNext;
    if (m_kindNext != nullptr) m_kindNext->m_kindPrev = m_kindPrev;
}

// Compares addresses only and never reads through node, so a null pointer or a node of another
// kind simply gives null. The cost grows with the number of live locators.
LightningLocatorNode* LightningLocatorNode::from(Node* node) {
    for (LightningLocatorNode* l = s_lightningLocators; l != nullptr; l = l->m_kindNext)
        if (static_cast<Node*>(l) == node) return l;
    return nullptr;
}

bool LightningLocatorNode::init(const NodeParams* params) {
    if (!LocatorNode::init(params)) return false;
    attractor = bent::newObj<LightningNodeAttractor>(*params->allocator);
    return attractor != nullptr;
}

void LightningLocatorNode::updateNode(unsigned mask) {
    if (attractor == nullptr) return;
    const float* a = attributes;
    // Refreshed on every update, even when only the parent moved. Unlike the trail's ENABLE test,
    // a negative value counts as off.
    attractor->enabled = a[ENABLE] > 0.0f ? 1u : 0u;
    if (mask & kChangedParentTransform) attractor->setTransform(getParentWorldTransform());
    // A change in bits 1 to 3 sends the local position again, separately from the parent's
    // transform.
    if (mask & 0xEu) attractor->setLocalPosition(getLocalPosition());
    if ((mask & ~kChangedParentTransform) == 0) return;
    // The attractor takes the radius scaled by 100: 0.5 becomes 50.
    attractor->radius = a[RADIUS] * 100.0f;
    attractor->mainAttractor = a[MAIN_ATTRACTOR] > 0.0f ? 1u : 0u;
    attractor->attractChance = a[ATTRACT_CHANCE];
}

}  // namespace mud
