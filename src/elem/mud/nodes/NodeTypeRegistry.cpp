/*
 * Maps node type names to the factories that build them, in one process-wide table. Start-up code
 * fills the table; the first lookup sorts it by name and fixes its order, because from then on
 * records store a table index instead of being searched by name again. createNode takes a record
 * along that path: cached index or name search, then the entry's factory, then the fields that tie
 * the node to its record, schema and graph. New names therefore have to be registered before the
 * first lookup, while a known name can have its factory replaced later.
 */
#include "elem/mud/nodes/NodeTypeRegistry.h"

#include <algorithm>
#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/mud/nodes/BlendWeightedNode.h"
#include "elem/mud/nodes/BodyNode.h"
#include "elem/mud/nodes/CombinerNode.h"
#include "elem/mud/nodes/DamperNode.h"
#include "elem/mud/nodes/EffectNode.h"
#include "elem/mud/nodes/ExpressionNode.h"
#include "elem/mud/nodes/GameStateNode.h"
#include "elem/mud/nodes/LatchNode.h"
#include "elem/mud/nodes/LightNode.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/LuaScriptNode.h"
#include "elem/mud/nodes/MathNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/PSystemNode.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/nodes/PolyTrailNode.h"
#include "elem/mud/nodes/ProjectorNode.h"
#include "elem/mud/nodes/RandomNumberNode.h"
#include "elem/mud/nodes/RegisterNodeType.h"
#include "elem/mud/nodes/SequencerNode.h"
#include "elem/mud/nodes/ShaderNode.h"
#include "elem/mud/nodes/SoundEffectNode.h"
#include "elem/mud/nodes/TimerNode.h"
#include "elem/mud/nodes/ToggleNode.h"
#include "elem/mud/nodes/TransformNode.h"

namespace mud {

namespace {

// Set by the first lookup and not cleared again here. It says both that the table is sorted and
// that records may already hold indices into it, so the order of the entries has to stay fixed
// from then on.
bool s_nodeFactoriesInUse = false;

}  // namespace

// The table is a function-local static, so it is built on first use and a registration made during
// static initialisation finds it ready. Callers get the table itself, not a copy: erasing or
// reordering entries after the first lookup would make cached indices name other types.
std::vector<NodeFactoryEntry>& getNodeFactories() {
    static std::vector<NodeFactoryEntry> s_nodeFactories;
    return s_nodeFactories;
}

bool nodeFactoriesInUse() { return s_nodeFactoriesInUse; }

// A taken name gets its schema and factory replaced in place. The entry keeps its position, so
// cached indices still fit and nodes created later come from the new factory. Names that differ
// only in case are different types, since strcmp compares them.
void Node::registerNodeFactory(const char* name, Factory factory) {
    NodeFactoryEntry entry;
    entry.name = name;
    entry.schema = twig::findNodeInfo(entry.name);
    entry.factory = factory;
    std::vector<NodeFactoryEntry>& entries = getNodeFactories();
    for (NodeFactoryEntry& e : entries) {
        if (std::strcmp(e.name, entry.name) == 0) {
            e.schema = entry.schema;
            e.factory = factory;
            return;
        }
    }
    // Once looked up, the table is sorted and records hold indices into
    // it: a new entry could go neither at the end nor in between.
    if (s_nodeFactoriesInUse)
        bent::die(
            "node type \"%s\" registered after the first node graph was built; "
            "register every node type at start-up",
            entry.name.c_str());
    // Reached only before the first lookup, so the end of the table will do: the sort is still to
    // come.
    entries.push_back(entry);
}

// Returns the name's index in the sorted table, or -1. Even a lookup that finds nothing sorts the
// table and closes it to new names.
int Node::findRegisteredNodeType(const char* name) {
    std::vector<NodeFactoryEntry>& entries = getNodeFactories();
    if (!s_nodeFactoriesInUse) {
        // The sort and the search below have to use the same strcmp order, or the search would
        // miss names that are present.
        std::sort(entries.begin(), entries.end(),
                  [](const NodeFactoryEntry& a, const NodeFactoryEntry& b) {
                      return std::strcmp(a.name, b.name) < 0;
                  });
        s_nodeFactoriesInUse = true;
    }
    bent::FString<260> key(name);
    int lo = 0;
    int hi = static_cast<int>(entries.size()) - 1;
    // lo..hi, both ends included, is the range that may still hold the key. With the entries body,
    // camera and timer and the key timer, mid is 1 and the key is greater, so lo becomes 2; mid is
    // then 2 and matches. An empty table starts with hi at -1 and skips the loop.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = std::strcmp(key, entries[static_cast<size_t>(mid)].name);
        if (c == 0) return mid;
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

// Returns null when the record has no type name, when the name is not registered, or when the
// factory returns null.
Node* Node::createNode(twig::NodeData* record, NodeGraph* graph) {
    int type;
    if (record->isTypeCached()) {
        type = record->getCachedType();
    } else {
        const char* name = record->getTypeName();
        type = name != nullptr ? findRegisteredNodeType(name) : -1;
        if (type < 0) return nullptr;
        // Stored only after a successful lookup, so a record of unknown type is searched by name
        // again on the next attempt.
        record->setCachedType(type);
    }
    std::vector<NodeFactoryEntry>& entries = getNodeFactories();
    // A cached index from another registry is no type of this one.
    if (type >= static_cast<int>(entries.size())) return nullptr;
    const NodeFactoryEntry& entry = entries[static_cast<size_t>(type)];
    Node* node = entry.factory(record, *graph->getAllocator());
    if (node == nullptr) return nullptr;
    // These are set after the factory has returned, so a node's constructor runs too early to use
    // the values assigned here. Work that needs them, such as reading record data or reaching the
    // graph's allocator, belongs in init or link.
    node->record = record;
    node->schema = entry.schema;
    node->graph = graph;
    return node;
}

// The order of these calls does not affect lookups, which sort by name. Each name has to match the
// type name in the records exactly, including case. A second run adds no entries; it puts these
// factories back over any replacements.
void initNodesModule() {
    Node::registerNodeFactory("body", RegisterNodeType<BodyNode>::make);
    Node::registerNodeFactory("blendWeighted", RegisterNodeType<BlendWeightedNode>::make);
    Node::registerNodeFactory("camera", RegisterNodeType<CameraNode>::make);
    Node::registerNodeFactory("combiner", RegisterNodeType<CombinerNode>::make);
    Node::registerNodeFactory("damper", RegisterNodeType<DamperNode>::make);
    Node::registerNodeFactory("effectControl", RegisterNodeType<EffectControlNode>::make);
    Node::registerNodeFactory("effect", RegisterNodeType<EffectNode>::make);
    Node::registerNodeFactory("expression", RegisterNodeType<ExpressionNode>::make);
    Node::registerNodeFactory("gameSaveControl", RegisterNodeType<GameSaveControlNode>::make);
    Node::registerNodeFactory("gameState", RegisterNodeType<GameStateNode>::make);
    Node::registerNodeFactory("helpnode", RegisterNodeType<HelpNode>::make);
    Node::registerNodeFactory("joint", RegisterNodeType<JointNode>::make);
    Node::registerNodeFactory("lod", RegisterNodeType<LODNode>::make);
    Node::registerNodeFactory("latch", RegisterNodeType<LatchNode>::make);
    Node::registerNodeFactory("levelSwitch", RegisterNodeType<LevelSwitchNode>::make);
    Node::registerNodeFactory("light", RegisterNodeType<LightNode>::make);
    Node::registerNodeFactory("locator", RegisterNodeType<LocatorNode>::make);
    Node::registerNodeFactory("luaScript", RegisterNodeType<LuaScriptNode>::make);
    Node::registerNodeFactory("mathNode", RegisterNodeType<MathNode>::make);
    Node::registerNodeFactory("pAccelerator", RegisterNodeType<PAccelNode>::make);
    Node::registerNodeFactory("pBodyEmitter", RegisterNodeType<PBodyEmitterNode>::make);
    Node::registerNodeFactory("pBoxSink", RegisterNodeType<PBoxSinkNode>::make);
    Node::registerNodeFactory("pBurstEmitter", RegisterNodeType<PBurstEmitterNode>::make);
    Node::registerNodeFactory("pEmitter", RegisterNodeType<PEmitterNode>::make);
    Node::registerNodeFactory("pGravity", RegisterNodeType<PGravNode>::make);
    Node::registerNodeFactory("pNull", RegisterNodeType<PNullNode>::make);
    Node::registerNodeFactory("pPlaneDeflector", RegisterNodeType<PPlaneDeflectorNode>::make);
    Node::registerNodeFactory("pRendererB", RegisterNodeType<PRendererBNode>::make);
    Node::registerNodeFactory("pRenderer", RegisterNodeType<PRendererNode>::make);
    Node::registerNodeFactory("pSink", RegisterNodeType<PSinkNode>::make);
    Node::registerNodeFactory("pSphereDeflector", RegisterNodeType<PSphereDeflectorNode>::make);
    Node::registerNodeFactory("pSystem", RegisterNodeType<PSystemNode>::make);
    Node::registerNodeFactory("pVortex", RegisterNodeType<PVortexNode>::make);
    Node::registerNodeFactory("platform", RegisterNodeType<PlatformNode>::make);
    Node::registerNodeFactory("playerLocation", RegisterNodeType<PlayerLocationNode>::make);
    Node::registerNodeFactory("polyTrail", RegisterNodeType<PolyTrailNode>::make);
    Node::registerNodeFactory("projector", RegisterNodeType<ProjectorNode>::make);
    Node::registerNodeFactory("puppetMaster", RegisterNodeType<PuppetMasterNode>::make);
    Node::registerNodeFactory("randomNumber", RegisterNodeType<RandomNumberNode>::make);
    Node::registerNodeFactory("rumble", RegisterNodeType<RumbleNode>::make);
    Node::registerNodeFactory("sequencer", RegisterNodeType<SequencerNode>::make);
    Node::registerNodeFactory("shader", RegisterNodeType<ShaderNode>::make);
    Node::registerNodeFactory("sndfx", RegisterNodeType<SoundEffectNode>::make);
    Node::registerNodeFactory("audioBusManipulator",
                              RegisterNodeType<AudioBusManipulatorNode>::make);
    Node::registerNodeFactory("timer", RegisterNodeType<TimerNode>::make);
    Node::registerNodeFactory("toggle", RegisterNodeType<ToggleNode>::make);
    Node::registerNodeFactory("transform", RegisterNodeType<TransformNode>::make);
    Node::registerNodeFactory("worldLocator", RegisterNodeType<WorldLocatorNode>::make);
    Node::registerNodeFactory("lightning", RegisterNodeType<LightningNode>::make);
    Node::registerNodeFactory("lightningLocator", RegisterNodeType<LightningLocatorNode>::make);
}

}  // namespace mud
