/*
 * Runs both ends of a child effect. EffectNode starts the child through its handle when load
 * switch and visibility allow, and serves as its driver, answering for origin, cells, inputs and
 * ten values. Inside the child's graph, EffectControlNode sends ten outputs back to that driver
 * and flags the graph as done when an unload is asked for. Both save their attributes through the
 * same pair of functions, whose bit stream carries no tags, so writing and reading must visit the
 * attributes in the same order.
 */
#include "elem/mud/nodes/EffectNode.h"

#include <cstdio>

#include "elem/bent/data/BitPacker.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/world/Sim.h"
#include "elem/resdata/NodeInfo.h"

namespace mud {

namespace {

// Ten bits from FX_OUT up, 14 to 23, one for each output attribute.
constexpr unsigned kOutBits = 0x3FFu << EffectControlNode::FX_OUT;

// Switches are the attributes of kind 5.
bool isSwitch(unsigned flags) { return (flags & 0xFu) == 0x5u; }

}  // namespace

void saveEffectAttrs(const Node& node, bent::BitPacker& packer) {
    // Custom numeric attributes follow those of the type: with 31 attributes, 2 of them custom,
    // indices 0 to 28 have schema rows to consult.
    int typeCount = node.numAttributes() - static_cast<int>(node.record->getCustomNumericCount());
    for (int i = 0; i < node.numAttributes(); ++i) {
        const twig::NodeAttributeInfo* row =
            i < typeCount && node.schema != nullptr ? node.schema->getAttribute(i) : nullptr;
        // A type attribute is skipped unless its row is marked as saved. Custom ones have no row
        // here and go out as floats.
        if (i < typeCount &&
            (row == nullptr || (row->flags & twig::NodeAttributeInfo::kSaved) == 0))
            continue;
        if (row != nullptr && isSwitch(row->flags))
            packer.writeBit(node.attributes[i] != 0.0f);
        else
            packer.writeFloat(node.attributes[i]);
    }
}

bool restoreEffectAttrs(Node& node, bent::BitUnpacker& unpacker) {
    int typeCount = node.numAttributes() - static_cast<int>(node.record->getCustomNumericCount());
    for (int i = 0; i < node.numAttributes(); ++i) {
        const twig::NodeAttributeInfo* row =
            i < typeCount && node.schema != nullptr ? node.schema->getAttribute(i) : nullptr;
        // Must skip exactly what saveEffectAttrs skips; one attribute more or less would shift
        // every value read after it.
        if (i < typeCount &&
            (row == nullptr || (row->flags & twig::NodeAttributeInfo::kSaved) == 0))
            continue;
        if (row != nullptr && isSwitch(row->flags))
            node.attributes[i] = unpacker.readBit() ? 1.0f : 0.0f;
        else
            node.attributes[i] = unpacker.readFloat();
    }
    return true;
}

void EffectControlNode::updateNode(unsigned mask) {
    const float* a = attributes;
    // A request counts only with AUTO_UNLOAD on, while FORCE_UNLOAD is enough by itself.
    if (a[FORCE_UNLOAD] != 0.0f || (a[AUTO_UNLOAD] != 0.0f && a[REQUEST_UNLOAD] != 0.0f))
        graph->addFlag(NodeGraph::FLAG_DONE);
    EffectGraph* eg = graph->isEffectGraph();
    if (eg == nullptr) return;
    // Comes before the outputs below, so a detach in the same update leaves no driver to receive
    // them.
    if ((mask & changedBit(DETACH_EFFECT)) != 0 && a[DETACH_EFFECT] != 0.0f)
        eg->setEffectDriver(nullptr);
    if ((mask & kOutBits) != 0) {
        if (EffectDriver* d = eg->getEffectDriver()) {
            EffectIOArray out;
            for (int k = 0; k < 10; ++k) out[k] = a[FX_OUT + k];
            d->onEffectOutputChanged(out);
        }
    }
}

void EffectControlNode::save(bent::BitPacker& packer) { saveEffectAttrs(*this, packer); }
bool EffectControlNode::restore(bent::BitUnpacker& unpacker) {
    return restoreEffectAttrs(*this, unpacker);
}
EffectControlNode* EffectControlNode::isEffectControlNode() { return this; }

EffectNode::EffectNode()
    : effectName(nullptr),
      graphResource(nullptr),
      sound(nullptr),
      outputsWatched(false),
      visible(false),
      armed(1) {}

EffectNode::~EffectNode() {
    // The child is released while this node, which it was started with as driver, is still whole.
    parentDriver.reset();
    handle.uninit();
    clearWeakPtrList();
}

// Fills in only what is still null, so it can run at init and again at each start, picking up a
// resource that was not found earlier. The sound is looked up under the effect's name plus a
// suffix: "spark" gives "spark_sfx".
void EffectNode::lookUpResources() {
    if (effectName == nullptr || effectName[0] == '\0') return;
    if (graphResource == nullptr) graphResource = findResource<twig::NodeGraphResource>(effectName);
    if (sound == nullptr) {
        char sfx[300];
        std::snprintf(sfx, sizeof sfx, "%s_sfx", effectName);
        sound = findResource<twig::SoundDataResource>(sfx);
    }
}

bool EffectNode::init(const NodeParams* params) {
    if (!DagNode::init(params)) return false;
    // A record without a name starts nothing.
    effectName = static_cast<const char*>(record->loadRel(kNameOffset));
    lookUpResources();
    parentDriver = params->driver;
    return true;
}

bool EffectNode::link(const NodeParams* params) {
    if (!LocatorNode::link(params)) return false;
    // FX_ACTIVE is kept up only when something is connected to it, which spares an unwatched node
    // from flagging itself while its child runs.
    outputsWatched = isConnected(FX_ACTIVE);
    return true;
}

void EffectNode::save(bent::BitPacker& packer) {
    // A one-shot that has played out is not played again after a restore.
    if (handle.empty() && visible) armed = 0;
    saveEffectAttrs(*this, packer);
    packer.writeU32(static_cast<uint32_t>(armed));
}

bool EffectNode::restore(bent::BitUnpacker& unpacker) {
    if (!restoreEffectAttrs(*this, unpacker)) return false;
    // The armed word follows the attributes. If it is cut short the restore fails, with the
    // attributes already replaced and armed as it was.
    if (unpacker.bytesLeft() < 4) return false;
    armed = static_cast<int32_t>(unpacker.readU32());
    return true;
}

void EffectNode::updateNode(unsigned mask) {
    // Zero comes from a save made after the effect had played out, and it stops every later start.
    if (armed == 0) return;
    float* a = attributes;
    if ((mask & (1u | changedBit(LOAD_EFFECT))) != 0) {
        bool now = a[LOAD_EFFECT] != 0.0f && calcLODAlpha() != 0.0f;
        // Only a change of state starts or releases the child, so a fading alpha that stays above
        // zero does not restart it.
        if (now != visible) {
            visible = now;
            if (now) {
                int f = 0;
                // The flags are taken at the start; changing these switches later affects only the
                // next start.
                if (a[AUTO_STOP] != 0.0f) f |= EFFECT_STOP_ON_RELEASE;
                if (a[AUTO_DETACH] != 0.0f) f |= EFFECT_DETACH_ON_RELEASE;
                // A child of a graph that lives in the high-priority allocator is started with
                // high priority too.
                if (g_sim != nullptr && graph->getAllocator() == g_sim->highPriEffectAllocator)
                    f |= EFFECT_HIGH_PRIORITY;
                lookUpResources();
                if (graphResource != nullptr || sound != nullptr)
                    handle.init(graphResource, sound, getCells(), f, this, nullptr,
                                graph->getScheduler(), static_cast<int>(graph->getBucket()));
                // Stop and detach requests are looked at on the next update.
                markChanged(changedBit(STOP_EFFECT) | changedBit(DETACH_EFFECT));
                // A start that left the handle empty is not counted and does not show as active.
                if (!handle.empty()) {
                    a[FX_TOTAL] += 1.0f;
                    if (outputsWatched) a[FX_ACTIVE] = 1.0f;
                }
            } else if (!handle.empty()) {
                handle.uninit();
            }
        }
    }
    // A stop or detach request in the same update as an unchanged
    // visibility is acted on, not lost.
    if (!handle.empty()) {
        if ((mask & changedBit(STOP_EFFECT)) != 0 && a[STOP_EFFECT] != 0.0f) handle.stop(false);
        if ((mask & changedBit(DETACH_EFFECT)) != 0 && a[DETACH_EFFECT] != 0.0f) handle.detach();
    }
    // Nothing here reports the child's end, so the node flags itself to look again until the
    // handle is empty, then drops FX_ACTIVE to 0.
    if (outputsWatched && a[FX_ACTIVE] != 0.0f) {
        if (handle.empty())
            a[FX_ACTIVE] = 0.0f;
        else
            flagSelf();
    }
}

EffectNode* EffectNode::isEffectNode() { return this; }

// Keeps the parent's rotation and scale and replaces only the translation row with attributes 1 to
// 3 taken to world space. Under a parent that only moves by (10, 0, 0), the position (1, 2, 3)
// gives (11, 2, 3).
void EffectNode::getEffectOrigin(bent::Mat4f* m) const {
    *m = getParentWorldTransform();
    bent::Vec4f p;
    m->transformPointHomog(bent::Vec3f(attributes[1], attributes[2], attributes[3]), &p);
    for (int c = 0; c < 4; ++c) m->m[3][c] = p[c];
}

void EffectNode::getEffectCells(twig::CellSet* cells) const { *cells = getCells(); }

void EffectNode::getEffectIOArrayInput(EffectIOArray* in) const {
    for (int k = 0; k < 10; ++k) (*in)[k] = attributes[FX_IN + k];
}

// Reached from the control node in the child's graph through its driver pointer.
void EffectNode::onEffectOutputChanged(const EffectIOArray& out) {
    for (int k = 0; k < 10; ++k) setInputAttr(FX_OUT + k, out[k]);
    flagSelf();
}

// Zero means not found, so own nodes are numbered from 1: node 0 gives 1. The own graph wins over
// the parent driver, whose input 3 comes back as 0x10003.
int EffectNode::findEffectInput(const char* name) const {
    if (Node* t = graph->getInputTransform(name)) return t->index + 1;
    if (EffectDriver* p = parentDriver.get()) {
        int n = p->findEffectInput(name);
        if (n > 0) return n + kParentInputBase;
    }
    return 0;
}

// Undoes the numbering of findEffectInput: 5 reads node 4, and 0x10003 goes to the parent driver
// as 3. Each level takes off one base, so nested effects can pass a request up several drivers.
// When nothing matches, the target is left untouched.
void EffectNode::getEffectInput(int input, GenericTransform* t) const {
    if (input <= 0) return;
    if (input < kParentInputBase) {
        // Numbers come from drivers' own lookups, but a stale one must not
        // index past the graph.
        if (input - 1 >= graph->getNodeCount()) return;
        if (TransformNode* n = graph->getNode(input - 1)->isTransformNode())
            n->getEffectInputAttrs(t);
        return;
    }
    if (EffectDriver* p = parentDriver.get()) p->getEffectInput(input - kParentInputBase, t);
}

}  // namespace mud
