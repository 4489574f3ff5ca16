/*
 * Builds a graph of nodes from a resource and runs it as a scheduled task. init creates one node
 * per record, gives each a slice of a single float block, checks the records, decodes their
 * connections into a flat link table and then runs the nodes' init and link. On a frame,
 * updateTask calls updateNodegraph, which takes dirty nodes in index order, updates them and
 * writes their outputs straight into the destinations' slices, marking those destinations in turn.
 * The settled word lets a pass with nothing to do return at once. Memory comes from the allocator
 * given to init and goes back to it in uninit, which also cleans up after an init that failed
 * halfway.
 */
#include "elem/mud/nodes/NodeGraph.h"

#include <cstring>

#include "elem/bent/data/BitPacker.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/resdata/ResourceTypeInfo.h"

namespace {

// Node data is checked once, as its file loads, against the size of its
// resource record; builds then trust it. The hook lives here so that every
// program that builds graphs links it.
class NodeGraphLoadHook : public mud::ResourceLoadHookBase {
public:
    NodeGraphLoadHook() : ResourceLoadHookBase(twig::makeTag('n', 'o', 'd', 'e')) {}

    void onLoad(void* data, int size) override {
        // A negative size counts as 0; cast directly it would become a huge size_t and defeat the
        // bounds checks.
        size_t n = size < 0 ? 0 : static_cast<size_t>(size);
        // validate does not return on a fault, so an extent is noted only for data that passed.
        mud::NodeResourceCheck::validate(data, n);
        mud::NodeResourceCheck::noteLoaded(data, n);
    }
    void onUnload(void* data, int) override { mud::NodeResourceCheck::noteUnloaded(data); }
};

}  // namespace

namespace mud {

// Compared after the constructor has counted the graph itself, so the 500th living graph still
// builds and the 501st does not. Graphs count from construction, whether or not init was called.
const int NodeGraph::s_maxNodeGraphs = 500;

namespace {

// Floats of one graph's attribute block, far beyond any real graph.
constexpr uint64_t kMaxAttributes = 1u << 26;

}  // namespace
int NodeGraph::s_totalNodeGraphs = 0;

// The null pointers matter: uninit relies on them when init was never called or stopped partway.
NodeGraph::NodeGraph(bent::Scheduler* scheduler, int bucket)
    : bent::Task(scheduler, bucket),
      nodesBegin(nullptr),
      nodesEnd(nullptr),
      flags(0),
      globalCount(0),
      globals(nullptr),
      resource(nullptr),
      settled(0),
      dirtySet(nullptr),
      attributeBlock(nullptr),
      allocator(nullptr),
      m_recordsValid(false),
      m_links(nullptr),
      m_linkStart(nullptr) {
    ++s_totalNodeGraphs;
}

NodeGraph::~NodeGraph() {
    --s_totalNodeGraphs;
    // Runs in the destructor's body, while shaderMap, whose address the nodes were given in init,
    // still exists.
    uninit();
    shaderMap.clear();
    clearWeakPtrList();
}

EffectGraph* NodeGraph::isEffectGraph() { return nullptr; }

// Expects a graph that holds nothing, either new or after uninit, because the pointers are
// overwritten without being freed. After a false return the caller can call uninit or destroy the
// graph; both release what was built.
bool NodeGraph::init(const twig::NodeGraphResource* res, bent::BitUnpacker* state,
                     const twig::CellSet& cells, EffectDriver* driver, bent::VAllocator* alloc) {
    // This graph is counted already.
    if (s_totalNodeGraphs > s_maxNodeGraphs) return false;
    // Kept by pointer: node records, global names and curves are read from the resource later, so
    // it must outlive the build.
    resource = res;
    allocator = alloc;

    unsigned n = res->getNodeCount();
    // One dirty bit per node, rounded up to whole words: 33 nodes take 2 words.
    unsigned words = (n + 31) / 32;
    // Records may share their bytes, so the sum is not bounded by the
    // resource's size: a block no allocator could supply fails the build.
    uint64_t total = 0;
    for (unsigned i = 0; i < n; ++i) total += res->getNode(i)->getAttributeCount();
    if (total > kMaxAttributes) return false;
    unsigned attributeTotal = static_cast<unsigned>(total);
    if (n > 0) {
        nodesBegin = bent::allocArray<Node*>(*allocator, n);
        if (nodesBegin == nullptr) return false;
        // Grows by one with each node created, so that after a failure uninit destroys just the
        // nodes that exist.
        nodesEnd = nodesBegin;
        dirtySet = bent::allocArray<uint32_t>(*allocator, words);
        if (dirtySet == nullptr) return false;
        // Every node runs in the first pass; bits past the last node stay
        // clear so the pass never looks beyond the array.
        for (unsigned w = 0; w < words; ++w) dirtySet[w] = 0xFFFFFFFFu;
        // With 33 nodes the last word becomes (1 << 1) - 1 = 1. A multiple of 32 must skip this,
        // as the formula would give 0 and drop the last 32 nodes.
        if (n % 32 != 0) dirtySet[words - 1] = (1u << (n % 32)) - 1;
    }
    if (attributeTotal > 0) {
        attributeBlock = bent::allocArray<float>(*allocator, attributeTotal);
        if (attributeBlock == nullptr) return false;
    }

    // Slices follow each other in node order: attribute counts 3, 2 and 4 give slices starting at
    // floats 0, 3 and 5. buildLinks depends on all slices lying in this one block.
    float* next = attributeBlock;
    for (unsigned i = 0; i < n; ++i) {
        twig::NodeData* record = res->getNode(i);
        Node* node = Node::createNode(record, this);
        if (node == nullptr) return false;
        node->index = static_cast<int>(i);
        node->attributes = next;
        unsigned a = record->getAttributeCount();
        for (unsigned k = 0; k < a; ++k) next[k] = record->getStartValue(k);
        next += a;
        *nodesEnd++ = node;
    }
    // Must come before buildLinks and the globals, which index nodesBegin with numbers from the
    // resource and do not test them again.
    if (!validateRecords()) return false;
    // Set before the restore below, which refuses to run on a graph that is not marked as built.
    m_recordsValid = true;
    if (!buildLinks()) return false;

    // A saved state that does not fit is ignored.
    if (state != nullptr) restore(*state);

    unsigned g = res->getGlobalCount();
    if (g > 0) {
        globals = bent::allocArray<GlobalEntry>(*allocator, g);
        if (globals == nullptr) return false;
        for (unsigned i = 0; i < g; ++i) {
            globals[i].name = res->getGlobalName(i);
            globals[i].node = nodesBegin[res->getGlobalIndex(i)];
        }
        globalCount = static_cast<int>(g);
    }

    // All nodes finish init before the first link, so a node's link can count on the init of its
    // neighbours whatever their index.
    NodeParams params;
    params.driver = driver;
    params.shaderMap = &shaderMap;
    params.cells = cells;
    params.allocator = allocator;
    for (Node** p = nodesBegin; p != nodesEnd; ++p)
        if (!(*p)->init(&params)) return false;
    params.shaderMap = nullptr;
    for (Node** p = nodesBegin; p != nodesEnd; ++p)
        if (!(*p)->link(&params)) return false;

    settled = 0;
    if (getScheduler() != nullptr) {
        // Dropped first so that the task is queued once, even if it was already scheduled.
        unschedule();
        scheduleNextFrame();
    }
    // Set last: until then updateNodegraph returns without touching the nodes.
    flags |= FLAG_INITIALISED;
    return true;
}

// Needs a node for each record, since a connection is checked against its destination's record.
// Besides the connections it checks the saveable and global indices, which save, restore and init
// later use directly.
bool NodeGraph::validateRecords() const {
    unsigned n = static_cast<unsigned>(getNodeCount());
    for (Node* const* p = nodesBegin; p != nodesEnd; ++p) {
        const Node* node = *p;
        const twig::NodeData* record = node->record;
        unsigned a = record->getAttributeCount();
        unsigned custom = record->getCustomNumericCount();
        // The type's attributes come first; a repeating type may carry
        // none of its repeating ones.
        unsigned least = custom;
        // A type of 10 attributes, 4 of them repeating, with 2 custom ones in the record needs at
        // least 10 - 4 + 2 = 8. Without a schema only the custom ones are required.
        if (node->schema != nullptr)
            least += static_cast<unsigned>(node->schema->getCount() - node->schema->getRepeat());
        if (a < least) return false;
        unsigned c = record->getConnectionCount();
        for (unsigned k = 0; k < c; ++k) {
            const twig::NodeConnection* conn = record->getConnection(k);
            unsigned dest = conn->getDestNode();
            if (dest >= n) return false;
            unsigned src = conn->getSourceAttr();
            // A wake-only connection moves no value, so its source is exempt; its destination
            // attribute must still exist.
            if (src != twig::NodeConnection::kWakeOnly && src >= a) return false;
            if (conn->getDestAttr() >= nodesBegin[dest]->record->getAttributeCount()) return false;
        }
    }
    for (unsigned i = 0; i < resource->getSaveableCount(); ++i)
        if (resource->getSaveableIndex(i) >= n) return false;
    for (unsigned i = 0; i < resource->getGlobalCount(); ++i)
        if (resource->getGlobalIndex(i) >= n) return false;
    return true;
}

// Can be called repeatedly, as the pointers and counts are reset. The task is not unscheduled
// here; with the flags cleared, a pass that still arrives does nothing.
void NodeGraph::uninit() {
    flags = 0;
    m_recordsValid = false;
    // No allocator means init never reached its first allocation.
    if (allocator == nullptr) return;
    // Nodes go before the float block and the dirty set, which their destructors can still reach
    // through attributes and graph.
    for (Node** p = nodesBegin; p != nodesEnd; ++p) bent::deleteObj(*allocator, *p);
    allocator->free(m_links);
    allocator->free(m_linkStart);
    m_links = nullptr;
    m_linkStart = nullptr;
    allocator->free(attributeBlock);
    allocator->free(nodesBegin);
    allocator->free(dirtySet);
    allocator->free(globals);
    attributeBlock = nullptr;
    nodesBegin = nodesEnd = nullptr;
    dirtySet = nullptr;
    globals = nullptr;
    globalCount = 0;
}

// A settled graph stays scheduled and pays only for the early return. The isScheduled test covers
// a node that paused and resumed the graph during the pass, since clearFlag has then queued it
// already.
void NodeGraph::updateTask() {
    updateNodegraph();
    // A node may have paused the graph during the pass.
    if ((flags & FLAG_PAUSED) == 0 && !isScheduled()) scheduleNextFrame();
}

// Lays the links of all nodes end to end. Connection counts 2, 0 and 3 give starts 0, 2, 2, 5:
// node i owns the links from start i up to start i + 1, and the extra last entry closes the final
// range.
bool NodeGraph::buildLinks() {
    int n = getNodeCount();
    if (n == 0) return true;
    m_linkStart = bent::allocArray<uint32_t>(*allocator, static_cast<unsigned>(n) + 1);
    if (m_linkStart == nullptr) return false;
    uint32_t total = 0;
    for (int i = 0; i < n; ++i) {
        m_linkStart[i] = total;
        total += nodesBegin[i]->record->getConnectionCount();
    }
    m_linkStart[n] = total;
    if (total == 0) return true;
    m_links = bent::allocArray<Link>(*allocator, total);
    if (m_links == nullptr) return false;
    Link* l = m_links;
    for (int i = 0; i < n; ++i) {
        const twig::NodeData* record = nodesBegin[i]->record;
        unsigned c = record->getConnectionCount();
        for (unsigned k = 0; k < c; ++k, ++l) {
            const twig::NodeConnection* conn = record->getConnection(k);
            unsigned dest = conn->getDestNode();
            l->source = static_cast<uint8_t>(conn->getSourceAttr());
            l->destAttr = static_cast<uint8_t>(conn->getDestAttr());
            l->destIndex = static_cast<uint16_t>(dest);
            l->scale = conn->getScale();
            l->postScale = conn->getPostScale();
            // A destination whose slice starts at float 5 receives its attribute 2 in slot 7. The
            // block is capped at 1 << 26 floats, so bit 31 of a slot is free for the curve mark.
            l->slot =
                static_cast<uint32_t>(nodesBegin[dest]->attributes - attributeBlock) + l->destAttr;
            if (conn->getCurve() != nullptr) l->slot |= Link::kCurve;
        }
    }
    return true;
}

// Runs one pass. A change pushed to a node of higher index is handled in this same pass; one
// pushed to the node itself or to a lower index waits for the next, so a loop of connections
// cannot hold the pass forever.
void NodeGraph::updateNodegraph() {
    if ((flags & FLAG_INITIALISED) == 0 || settled != 0) return;
    // Set before the nodes run, so that a markDirty during the pass clears it again and the next
    // pass takes place.
    settled = 1;
    // Locals: as far as the compiler knows, every store and every node's
    // update could change the members.
    Node* const* nodes = nodesBegin;
    uint32_t* dirty = dirtySet;
    const Link* links = m_links;
    const uint32_t* linkStart = m_linkStart;
    float* block = attributeBlock;
    const int words = (getNodeCount() + 31) / 32;
    bool pushed = false;
    for (int w = 0; w < words; ++w) {
        uint32_t taken = dirty[w];
        if (taken == 0) continue;
        // Emptied before its nodes run; bits found in it afterwards are new marks.
        dirty[w] = 0;
        const unsigned base = static_cast<unsigned>(w) << 5;
        while (taken != 0) {
            // The lowest set bit goes first, which gives index order; the next line then clears
            // it, as 1010 & 1001 = 1000 in binary.
            const int b = __builtin_ctz(taken);
            taken &= taken - 1;
            // The bits above b. Bit 31 is handled apart because shifting a 32-bit value by 32 is
            // undefined.
            const uint32_t later = b == 31 ? 0 : ~0u << (b + 1);
            const unsigned i = base + static_cast<unsigned>(b);
            Node* node = nodes[i];
            const uint32_t mask = node->changedMask;
            if (mask != 0) {
                // Cleared before the update, so that marks the node puts on itself while running
                // survive for the next pass.
                node->changedMask = 0;
                node->updateNode(mask);
                const float* src = node->attributes;
                // Outputs are pushed after each update, whether or not they changed; the
                // comparison with the stored value below stops the unchanged ones.
                const Link* first = links + linkStart[i];
                const Link* end = links + linkStart[i + 1];
                for (const Link* l = first; l != end; ++l) {
                    uint32_t bit = Node::kChangedOther;
                    if (l->source != twig::NodeConnection::kWakeOnly) {
                        float v = src[l->source] * l->scale;
                        if (l->slot & Link::kCurve) {
                            // Links keep record order, so the position within the node's range is
                            // also the connection's number in the record.
                            const twig::NodeConnection* conn =
                                node->record->getConnection(static_cast<unsigned>(l - first));
                            int hint = -1;
                            v = conn->getCurve()->eval(v, hint);
                        }
                        v *= l->postScale;
                        float* slot = block + (l->slot & ~Link::kCurve);
                        // Equal values stop here and wake nobody, which is what lets the graph
                        // settle. A NaN never equals itself, so it is stored and marked again
                        // whenever its source runs.
                        if (*slot == v) continue;
                        *slot = v;
                        bit = Node::changedBit(l->destAttr);
                    }
                    const unsigned dest = l->destIndex;
                    nodes[dest]->changedMask |= bit;
                    // The test below subtracts unsigned: with base 32, destination 40 gives 8 and
                    // is in this group, while destination 10 wraps to a huge number and is not. A
                    // destination in a later group goes to its dirty word, which the outer loop
                    // has yet to reach.
                    const uint32_t dirtyBit = 1u << (dest & 31);
                    // A later node of this group joins this pass at once,
                    // as if moved from the dirty set below.
                    if (dest - base < 32 && (dirtyBit & later) != 0)
                        taken |= dirtyBit;
                    else
                        dirty[dest >> 5] |= dirtyBit;
                    pushed = true;
                }
            }
            // Nodes later in this group that the update itself made dirty
            // run in this pass; the others wait for the next.
            const uint32_t moved = dirty[w] & later;
            if (moved != 0) {
                taken |= moved;
                dirty[w] &= ~moved;
            }
        }
    }
    // Any push asks for another pass, even if its destination has already run; that pass finds
    // nothing left and the graph settles.
    if (pushed) settled = 0;
}

// Pausing takes the task off the scheduler at once but keeps the dirty bits, so pending work
// resumes after clearFlag.
void NodeGraph::addFlag(unsigned f) {
    flags |= f;
    if ((f & FLAG_PAUSED) != 0 && isScheduled()) unschedule();
}

void NodeGraph::clearFlag(unsigned f) {
    flags &= ~f;
    if ((f & FLAG_PAUSED) != 0 && !isScheduled() && getScheduler() != nullptr) scheduleNextFrame();
}

Node* NodeGraph::getNodeByName(const char* name) const {
    for (Node** p = nodesBegin; p != nodesEnd; ++p)
        if (std::strcmp((*p)->name(), name) == 0) return *p;
    return nullptr;
}

// Matches a part of the name, so "arm" finds "forearm"; the lowest index wins.
Node* NodeGraph::getNodeWithName(const char* text) const {
    for (Node** p = nodesBegin; p != nodesEnd; ++p)
        if (std::strstr((*p)->name(), text) != nullptr) return *p;
    return nullptr;
}

Node* NodeGraph::getShapeNodeByName(const char* name) const {
    Node* node = getNodeByName(name);
    return node != nullptr ? node->getShapeNode() : nullptr;
}

// Searches the names the resource gives its globals, which need not be the nodes' own names.
Node* NodeGraph::getGlobalNode(const char* name) const {
    for (int i = 0; i < globalCount; ++i)
        if (std::strcmp(globals[i].name, name) == 0) return globals[i].node;
    return nullptr;
}

Node* NodeGraph::getInputTransform(const char* name) const {
    for (Node** p = nodesBegin; p != nodesEnd; ++p) {
        TransformNode* t = (*p)->isTransformNode();
        if (t != nullptr && t->isEffectInput() && std::strcmp(t->name(), name) == 0) return t;
    }
    return nullptr;
}

const void* NodeGraph::getDebugGraph() const {
    return resource != nullptr ? resource->getDebugRecord() : nullptr;
}

// Never null, so the result can go straight into a message.
const char* NodeGraph::getGraphName() const {
    const char* name = resource != nullptr ? resource->getDebugName() : nullptr;
    return name != nullptr ? name : "<unknown>";
}

void NodeGraph::setDynamicCells(const twig::CellSet& cells) {
    for (Node** p = nodesBegin; p != nodesEnd; ++p) (*p)->setDynamicCells(cells);
}

// Turns true before the links are built and stays true if a later step of init fails; only uninit
// takes it back.
bool NodeGraph::isBuilt() const { return m_recordsValid; }

// Writes the version, the node count and then each saveable node's data in resource order. No
// lengths or markers are added between nodes, so restore has to read them in the same order.
void NodeGraph::save(bent::BitPacker& packer) {
    // A graph whose records were not all built and checked saves no nodes.
    unsigned s = isBuilt() ? resource->getSaveableCount() : 0;
    packer.writeU32(kSaveVersion);
    packer.writeU32(s);
    for (unsigned i = 0; i < s; ++i) nodesBegin[resource->getSaveableIndex(i)]->save(packer);
}

bool NodeGraph::restore(bent::BitUnpacker& unpacker) {
    if (!isBuilt()) return false;
    unsigned s = resource->getSaveableCount();
    if (unpacker.readU32() != kSaveVersion) return false;
    if (unpacker.readU32() != s) return false;
    // Stops at the first node that fails: where the next node's data begins is known only once the
    // one before has read its own.
    for (unsigned i = 0; i < s; ++i)
        if (!nodesBegin[resource->getSaveableIndex(i)]->restore(unpacker)) return false;
    return true;
}

// The hook is made on the first call and lives until the program ends; further calls change
// nothing.
void installNodeGraphLoadHook() { static NodeGraphLoadHook hook; }

}  // namespace mud
