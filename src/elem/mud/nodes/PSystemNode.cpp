/*
 * Puts the particle system's parts into the node graph. In init a node creates its particle
 * object, in link the system and burst emitter nodes resolve node indices from their records into
 * those objects, and in updateNode attribute values are copied across. Two lists of live nodes,
 * one for components and one for renderers, let link confirm that an index names a node of the
 * right kind before casting it. Every node a record refers to has to be through init before link
 * runs, since link takes the object that init made.
 */
#include "elem/mud/nodes/PSystemNode.h"

#include <cfloat>
#include <cmath>

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/nodes/EffectNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/particles/PBurstEmitter.h"
#include "elem/mud/particles/PEmitter.h"
#include "elem/mud/particles/PManipulators.h"
#include "elem/mud/particles/PRenderer.h"
#include "elem/mud/particles/PSink.h"
#include "elem/mud/particles/PSystem.h"
#include "elem/mud/particles/ParticleThing.h"

namespace mud {

namespace {

// Heads of two doubly linked lists threaded through the nodes themselves. Constructors add and
// destructors remove, so the lists span all graphs. No lock guards them, so nodes must not be
// built, destroyed or looked up concurrently.
PComponentNode* s_componentNodes = nullptr;
PRendererNodeBase* s_rendererNodes = nullptr;

// A float from data as an int in lo..hi; NaN gives lo.
int clampToInt(float v, int lo, int hi) {
    // Written as a negated comparison because any comparison with NaN is false, which sends NaN to
    // lo. The cast is reached only for values strictly between the bounds, since converting an
    // out-of-range float to int is undefined. In 0..2, 1.9 truncates to 1 and 7.0 becomes 2.
    if (!(v > float(lo))) return lo;
    if (v >= float(hi)) return hi;
    return static_cast<int>(v);
}

bent::Vec3f attrVec(const float* a, int i) { return bent::Vec3f(a[i], a[i + 1], a[i + 2]); }

}  // namespace

// Needs node->record, so it can't be used from a node's constructor. m_extent is computed from
// m_bytes, which therefore has to be declared first in the class. If no kept resource holds the
// record, the extent is 0 and a check for one or more bytes fails.
NodeDataReader::NodeDataReader(const Node* node)
    : m_bytes(node->record->bytes()), m_extent(NodeResourceCheck::extentFrom(m_bytes)) {}

// The sum is taken in 64 bits so that a large offset can't wrap round: 0xFFFFFFFE + 4 would be 2
// in 32 bits and pass.
bool NodeDataReader::has(unsigned offset, unsigned bytes) const {
    return uint64_t{offset} + bytes <= m_extent;
}

// Resolves the self-relative pointer at offset to a list of n four-byte indices. The result alone
// doesn't tell success from failure: an empty list gives null with *ok true, a bad one null with
// *ok false. A list of 3 needs 12 bytes between its start and the end of the resource holding it.
const uint8_t* NodeDataReader::indexArray(unsigned offset, int n, bool* ok) const {
    *ok = false;
    if (n < 0 || !has(offset, 4)) return nullptr;
    if (n == 0) {
        *ok = true;
        return nullptr;
    }
    const uint8_t* p = static_cast<const uint8_t*>(bent::loadSelfRel(m_bytes + offset));
    if (p == nullptr || NodeResourceCheck::extentFrom(p) < uint64_t{4} * unsigned(n))
        return nullptr;
    *ok = true;
    return p;
}

// Component nodes --------------------------------------------------------------

PComponentNode::PComponentNode()
    : component(nullptr), m_kindNext(s_componentNodes), m_kindPrev(nullptr) {
    // The new node goes in at the head, so only the old head needs its back link set. A null
    // m_kindPrev marks the head, which the destructor relies on.
    if (s_componentNodes != nullptr) s_componentNodes->m_kindPrev = this;
    s_componentNodes = this;
}

// init takes the component from params->allocator and this gives it back to the graph's allocator,
// so the two have to be the same one.
PComponentNode::~PComponentNode() {
    if (graph != nullptr && graph->getAllocator() != nullptr)
        bent::deleteObj(*graph->getAllocator(), component);
    component = nullptr;
    if (m_kindPrev != nullptr)
        m_kindPrev->m_kindNext = m_kindNext;
    else
        s_componentNodes = m_kindNext;
    if (m_kindNext != nullptr) m_kindNext->m_kindPrev = m_kindPrev;
}

// Finds the node by address in the list of live component nodes and never dereferences the
// argument, so a null or a node of another kind simply gives null. The cost grows with the number
// of live component nodes in all graphs.
PComponentNode* PComponentNode::from(Node* node) {
    for (PComponentNode* c = s_componentNodes; c != nullptr; c = c->m_kindNext)
        if (static_cast<Node*>(c) == node) return c;
    return nullptr;
}

PComponent* PComponentNode::makeComponent(const NodeParams* params) {
    return bent::newObj<PComponent>(*params->allocator);
}

// makeComponent is called here and not in the constructor, where a virtual call would not reach
// the derived class's version.
bool PComponentNode::init(const NodeParams* params) {
    if (!LocatorNode::init(params)) return false;
    component = makeComponent(params);
    return component != nullptr;
}

void PComponentNode::updateNode(unsigned mask) {
    if (component == nullptr) return;
    // Anything not above zero, NaN included, switches the component off.
    component->enabled = attributes[4] > 0.0f ? 1u : 0u;
    if (mask & kChangedParentTransform) component->setTransform(getParentWorldTransform());
    // 0xE is bits 1 to 3, the changes that affect the local position. The parent transform and the
    // local position are handed over separately, so either can change without the other being sent
    // again.
    if (mask & 0xEu) component->setLocalPosition(getLocalPosition());
    // Runs whatever the mask says. The sink nodes depend on this: their counts change without any
    // attribute having changed.
    updateParameters();
}

PComponent* PEmitterNode::makeComponent(const NodeParams* params) {
    return bent::newObj<PEmitter>(*params->allocator);
}

// The cast holds because makeComponent of this class created the object; the two have to change
// together. A negative or NaN rate becomes 0.
void PEmitterNode::updateParameters() {
    PEmitter* e = static_cast<PEmitter*>(component);
    const float* a = attributes;
    e->emitRate.rate = a[5] > 0.0f ? a[5] : 0.0f;
    e->positionVariance = attrVec(a, 6);
    e->velocityBase = attrVec(a, 9);
    e->velocityVariance = attrVec(a, 12);
    e->scaleRangeMin = a[15];
    e->scaleRangeMax = a[16];
    e->localVelocityFactor = a[17];
}

PComponent* PBodyEmitterNode::makeComponent(const NodeParams* params) {
    return bent::newObj<PBodyEmitter>(*params->allocator, params->driver);
}

PComponent* PBurstEmitterNode::makeComponent(const NodeParams* params) {
    return bent::newObj<PBurstEmitter>(*params->allocator);
}

void PBurstEmitterNode::updateParameters() {
    PBurstEmitter* e = static_cast<PBurstEmitter*>(component);
    const float* a = attributes;
    e->burstRate.rate = a[5] > 0.0f ? a[5] : 0.0f;
    e->spacing = a[6];
    // The upper bound is the number of whole records that fit in a pool, so data can't ask for
    // more than that. Negative and NaN counts become 0.
    e->maxCount = clampToInt(a[7], 0, PPool::kPoolBytes / PPool::kBytesPerRecord);
    e->velocityBase = attrVec(a, 8);
    e->velocityVariance = attrVec(a, 11);
    e->kinkCountMin = a[14];
    e->kinkCountMax = a[15];
    e->kinkRadialOffsetMin = a[16];
    e->kinkRadialOffsetMax = a[17];
    e->kinkAxialOffsetMin = a[18];
    e->kinkAxialOffsetMax = a[19];
    e->kinkSmoothnessMin = a[20];
    e->kinkSmoothnessMax = a[21];
    e->branchLevelMin = a[22];
    e->branchLevelMax = a[23];
    e->splitCountMin = a[24];
    // Attribute 25 may be absent from the node's attributes. The minimum then serves as the
    // maximum too, which narrows the range to one value.
    e->splitCountMax = numAttributes() > 25 ? a[25] : a[24];
}

// Needs a component, so init has to have succeeded first. A bad list or target makes the whole
// link fail instead of being skipped.
bool PBurstEmitterNode::link(const NodeParams* params) {
    if (!LocatorNode::link(params)) return false;
    NodeDataReader data(this);
    // Offsets count from the start of the record, so this also covers all bytes before the list
    // field.
    if (!data.has(kListOffset, 4)) {
        bent::dbg_dprintf("Node \"%s\": its target list lies outside the resource.\n", name());
        return false;
    }
    int n = record->loadS32(kCountOffset);
    bool ok;
    const uint8_t* list = data.indexArray(kListOffset, n, &ok);
    if (!ok) {
        bent::dbg_dprintf("Node \"%s\": its %d targets lie outside the resource.\n", name(), n);
        return false;
    }
    PBurstEmitter* e = static_cast<PBurstEmitter*>(component);
    // Room for n targets is set up before the first addTarget. With n at 0 the list is null, and
    // the loop below never touches it.
    if (!e->allocateTargets(n)) return false;
    for (int i = 0; i < n; ++i) {
        int k = bent::loadBES32(list + 4 * i);
        // The range test comes first so that getNode is never asked for an index outside the
        // graph.
        PComponentNode* t =
            k >= 0 && k < graph->getNodeCount() ? PComponentNode::from(graph->getNode(k)) : nullptr;
        if (t == nullptr) {
            bent::dbg_dprintf(
                "Node \"%s\": target %d names node %d, which is no particle component.\n", name(),
                i, k);
            return false;
        }
        e->addTarget(t->getComponent());
    }
    return true;
}

PComponent* PAccelNode::makeComponent(const NodeParams* params) {
    return bent::newObj<PAccelerator>(*params->allocator);
}

void PAccelNode::updateParameters() {
    PAccelerator* c = static_cast<PAccelerator*>(component);
    c->nearMagnitude = attributes[5];
    c->farMagnitude = attributes[6];
    c->maxDistance = attributes[7];
}

PComponent* PGravNode::makeComponent(const NodeParams* params) {
    return bent::newObj<PGravity>(*params->allocator);
}

void PGravNode::updateParameters() {
    PGravity* c = static_cast<PGravity*>(component);
    c->magnitude = attributes[5];
    c->maxDistance = attributes[6];
}

PComponent* PVortexNode::makeComponent(const NodeParams* params) {
    return bent::newObj<PVortex>(*params->allocator);
}

void PVortexNode::updateParameters() { static_cast<PVortex*>(component)->radius = attributes[5]; }

PComponent* PPlaneDeflectorNode::makeComponent(const NodeParams* params) {
    return bent::newObj<PPlaneDeflector>(*params->allocator);
}

void PPlaneDeflectorNode::updateParameters() {
    PPlaneDeflector* c = static_cast<PPlaneDeflector*>(component);
    c->normalFactor = attributes[5];
    c->tangentalFactor = attributes[6];
}

PComponent* PSphereDeflectorNode::makeComponent(const NodeParams* params) {
    return bent::newObj<PSphereDeflector>(*params->allocator);
}

void PSphereDeflectorNode::updateParameters() {
    PSphereDeflector* c = static_cast<PSphereDeflector*>(component);
    c->normalFactor = attributes[5];
    c->tangentalFactor = attributes[6];
    c->radius = attributes[7];
}

// Outputs are a pair of neighbouring attributes, starting at outputAttr(). The result is stored as
// a ready-made change mask: kChangedOther if either is connected, else 0, so reportCounts can pass
// it straight on.
bool PSinkNodeBase::link(const NodeParams* params) {
    if (!LocatorNode::link(params)) return false;
    int out = outputAttr();
    outputsConnected = isConnected(out) || isConnected(out + 1) ? kChangedOther : 0u;
    return true;
}

void PSinkNodeBase::save(bent::BitPacker& packer) { saveEffectAttrs(*this, packer); }

bool PSinkNodeBase::restore(bent::BitUnpacker& unpacker) {
    return restoreEffectAttrs(*this, unpacker);
}

// Counts travel as floats, which hold whole numbers exactly up to 16777216; larger ones may be
// rounded. With a connected output the node is marked changed on every report, even if the counts
// are the same as before.
void PSinkNodeBase::reportCounts(int justAttr, int totalAttr, uint32_t just, uint32_t total) {
    setInputAttr(justAttr, float(just));
    setInputAttr(totalAttr, float(total));
    if (outputsConnected != 0) markChanged(outputsConnected);
}

PComponent* PSinkNode::makeComponent(const NodeParams* params) {
    return bent::newObj<PSink>(*params->allocator);
}

void PSinkNode::updateParameters() {
    PSink* s = static_cast<PSink*>(component);
    s->maxAge = attributes[5];
    s->maxDistance = attributes[6];
    // Attributes 7 and 8 are outputs, written from the sink's counters, unlike 5 and 6, which feed
    // it.
    reportCounts(7, 8, s->justSunk, s->totalSunk);
}

PComponent* PBoxSinkNode::makeComponent(const NodeParams* params) {
    return bent::newObj<PBoxSink>(*params->allocator);
}

void PBoxSinkNode::updateParameters() {
    PBoxSink* s = static_cast<PBoxSink*>(component);
    s->size = attrVec(attributes, 5);
    reportCounts(8, 9, s->justSunk, s->totalSunk);
}

// System node ------------------------------------------------------------------

PSystemNode::PSystemNode() : thing(nullptr) {}

PSystemNode::~PSystemNode() {
    // The thing owns the system and deletes it, once.
    if (graph != nullptr && graph->getAllocator() != nullptr)
        bent::deleteObj(*graph->getAllocator(), thing);
    thing = nullptr;
}

// One integrator serves all systems, as its static storage outlives each of them. No system may
// delete it, and switching it off would affect every system that uses it. Each call switches it on
// again.
PComponent* PSystemNode::sharedIntegrator() {
    static PIntegrator s_integrator;
    s_integrator.enabled = 1;
    return &s_integrator;
}

bool PSystemNode::init(const NodeParams* params) {
    if (!LocatorNode::init(params)) return false;
    // Checks the fixed part of the record once, for the fields read here and again in link.
    if (!NodeDataReader(this).has(0, kRecordSize)) {
        bent::dbg_dprintf("Node \"%s\": its particle data lies outside the resource.\n", name());
        return false;
    }
    PSystem* system = new PSystem(graph->getScheduler());
    thing = bent::newObj<ParticleThing>(*params->allocator, system);
    if (thing == nullptr) {
        // Ownership passes to the thing only when it exists; if its allocation fails, the system
        // still has to be deleted here.
        delete system;
        return false;
    }
    thing->setTransform(getParentWorldTransform());
    thing->setRendererCells(getCells());
    float d = bent::loadBEF32(record->bytes() + kMaxDistanceOffset);
    // A NaN distance would make every comparison with it false, so it is replaced by the largest
    // float, which in effect means no limit.
    thing->maxDistance = std::isnan(d) ? FLT_MAX : d;
    return true;
}

bool PSystemNode::link(const NodeParams* params) {
    if (!LocatorNode::link(params)) return false;
    if (thing == nullptr) return false;
    int n = record->loadS32(kCountOffset);
    bool ok;
    const uint8_t* list = NodeDataReader(this).indexArray(kListOffset, n, &ok);
    if (!ok) {
        bent::dbg_dprintf("Node \"%s\": its %d components lie outside the resource.\n", name(), n);
        return false;
    }
    PSystem* system = thing->system;
    // The extra place is for the shared integrator: a record with 3 components asks for room for
    // 4.
    if (!system->init(record->loadS32(kLimitOffset), n + 1)) return false;
    for (int i = 0; i < n; ++i) {
        int k = bent::loadBES32(list + 4 * i);
        PComponentNode* c =
            k >= 0 && k < graph->getNodeCount() ? PComponentNode::from(graph->getNode(k)) : nullptr;
        if (c == nullptr) {
            bent::dbg_dprintf(
                "Node \"%s\": component %d names node %d, which is no particle component.\n",
                name(), i, k);
            return false;
        }
        // A component node whose object is missing is passed over, unlike an index that names no
        // component node, which fails the link.
        if (c->getComponent() != nullptr) system->addComponent(c->getComponent());
    }
    system->addComponent(sharedIntegrator());
    // Sorting waits until the integrator is in, so that it takes its place among the others.
    system->sortComponents();
    int r = record->loadS32(kRendererOffset);
    // -1 is the one value that means no renderer. Any other index, -2 for example, has to name a
    // live renderer node or the link fails.
    if (r != -1) {
        PRendererNodeBase* rn = r >= 0 && r < graph->getNodeCount()
                                    ? PRendererNodeBase::from(graph->getNode(r))
                                    : nullptr;
        if (rn == nullptr) {
            bent::dbg_dprintf(
                "Node \"%s\": its renderer names node %d, which is no particle renderer.\n", name(),
                r);
            return false;
        }
        system->setRenderer(rn->getRenderer());
    }
    return true;
}

void PSystemNode::updateNode(unsigned mask) {
    if (thing == nullptr) return;
    PSystem* system = thing->system;
    system->active = attributes[ENABLE] > 0.0f;
    // The local position is carried through the parent matrix and becomes its translation, while
    // the parent's rotation and scale stay. An unrotated, unscaled parent at (10, 0, 0) and a
    // local position of (1, 2, 3) put the system at (11, 2, 3).
    if (mask & (0xEu | kChangedParentTransform)) {
        bent::Mat4f m = getParentWorldTransform();
        bent::Vec4f p;
        m.transformPointHomog(getLocalPosition(), &p);
        m.setTranslation(p.xyz());
        thing->setTransform(m);
    }
    if (mask & (changedBit(EMIT_RATE) | changedBit(UPDATE_RATE))) {
        // Rates become intervals: 50 gives a delta of 0.02. A rate of zero or less would give no
        // usable interval, so the previous delta stays in force.
        if (attributes[EMIT_RATE] > 0.0f) thing->setEmitDelta(1.0f / attributes[EMIT_RATE]);
        if (attributes[UPDATE_RATE] > 0.0f) thing->setUpdateDelta(1.0f / attributes[UPDATE_RATE]);
    }
    thing->sortOffset = attributes[SORT_OFFSET];
}

// Replaces the cells that init took from getCells(). Before init there is no thing, and the call
// has no effect.
void PSystemNode::setDynamicCells(const twig::CellSet& cells) {
    if (thing != nullptr) thing->setRendererCells(cells);
}

PSystem* PSystemNode::getSystem() const { return thing != nullptr ? thing->system : nullptr; }

// Renderer nodes -----------------------------------------------------------------

PRendererNodeBase::PRendererNodeBase()
    : renderer(nullptr), m_kindNext(s_rendererNodes), m_kindPrev(nullptr) {
    // Same scheme as the component list, but kept apart so that a component's index is not
    // accepted as a renderer, nor the reverse.
    if (s_rendererNodes != nullptr) s_rendererNodes->m_kindPrev = this;
    s_rendererNodes = this;
}

PRendererNodeBase::~PRendererNodeBase() {
    if (graph != nullptr && graph->getAllocator() != nullptr)
        bent::deleteObj(*graph->getAllocator(), renderer);
    renderer = nullptr;
    if (m_kindPrev != nullptr)
        m_kindPrev->m_kindNext = m_kindNext;
    else
        s_rendererNodes = m_kindNext;
    if (m_kindNext != nullptr) m_kindNext->m_kindPrev = m_kindPrev;
}

PRendererNodeBase* PRendererNodeBase::from(Node* node) {
    for (PRendererNodeBase* r = s_rendererNodes; r != nullptr; r = r->m_kindNext)
        if (static_cast<Node*>(r) == node) return r;
    return nullptr;
}

bool PRendererNodeBase::init(const NodeParams* params) {
    if (!Node::init(params)) return false;
    if (!NodeDataReader(this).has(0, kRecordSize)) {
        bent::dbg_dprintf("Node \"%s\": its textures lie outside the resource.\n", name());
        return false;
    }
    renderer = bent::newObj<PNodeRenderer>(*params->allocator);
    if (renderer == nullptr) return false;
    const uint8_t* r = record->bytes();
    // The texture references are relative to their own position, so they have to be resolved in
    // place in the record; a copy of the field would point elsewhere.
    renderer->setTextures(
        static_cast<twig::SurfaceResource*>(const_cast<void*>(bent::loadSelfRel(r + 28))),
        static_cast<twig::SurfaceResource*>(const_cast<void*>(bent::loadSelfRel(r + 32))));
    // updateNode sends flags and modes only when their change bits are set, so a mask with all
    // bits gives the new renderer its full starting state. It has to follow the allocation,
    // because updateNode returns at once while renderer is null.
    updateNode(0xFFFFFFFFu);
    return true;
}

int PRendererNodeBase::modeAttr(int i, int lo, int hi) const {
    return clampToInt(attributes[i], lo, hi);
}

// Colour, alpha and size all share the age range in attributes 4 and 5. Alpha comes from 12 and
// 13, apart from the colours in 6 to 11.
void PRendererNode::updateNode(unsigned mask) {
    if (renderer == nullptr) return;
    const float* a = attributes;
    renderer->enabled = a[0] > 0.0f ? 1 : 0;
    renderer->setColors(bent::Color4f(a[6], a[7], a[8], a[12]),
                        bent::Color4f(a[9], a[10], a[11], a[13]));
    renderer->setSizes(a[14], a[15]);
    renderer->setColorAge(a[4], a[5]);
    renderer->setAlphaAge(a[4], a[5]);
    renderer->setSizeAge(a[4], a[5]);
    if (mask & (0xEu | changedBit(16))) {
        // Each switch adds its own bit: with attributes 1 and 3 non-zero and 2 zero, the flags are
        // 1 + 4 = 5.
        renderer->setFlags((a[1] != 0.0f ? 1 : 0) + (a[2] != 0.0f ? 2 : 0) +
                           (a[3] != 0.0f ? 4 : 0));
        renderer->setMaxSizeMode(modeAttr(16, 0, 2));
    }
}

// Differs from PRendererNode in its attribute layout: colour, alpha and size each have an age
// range of their own.
void PRendererBNode::updateNode(unsigned mask) {
    if (renderer == nullptr) return;
    const float* a = attributes;
    renderer->enabled = a[0] > 0.0f ? 1 : 0;
    renderer->setColors(bent::Color4f(a[5], a[6], a[7], a[13]),
                        bent::Color4f(a[8], a[9], a[10], a[14]));
    renderer->setSizes(a[17], a[18]);
    renderer->setColorAge(a[11], a[12]);
    renderer->setAlphaAge(a[15], a[16]);
    renderer->setSizeAge(a[19], a[20]);
    // The mask is 0x1E here, one bit wider than in PRendererNode, because attribute 4 holds the
    // blend mode and has to trigger this block too.
    if (mask & (0x1Eu | changedBit(21))) {
        renderer->setFlags((a[1] != 0.0f ? 1 : 0) + (a[2] != 0.0f ? 2 : 0) +
                           (a[3] != 0.0f ? 4 : 0));
        // Out-of-range modes become the nearest valid one; 6 is the highest.
        renderer->setBlendMode(modeAttr(4, 0, 6));
        renderer->setMaxSizeMode(modeAttr(21, 0, 2));
    }
}

}  // namespace mud
