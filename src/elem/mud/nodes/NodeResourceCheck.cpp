/*
 * Checks the raw big-endian bytes of a node graph against their size before anything is built from
 * them, and keeps a list of the memory ranges that hold loaded graphs. findFault checks the graph
 * as a whole, then the type-specific data of each record, and returns null or a message for the
 * first fault; validate makes that message fatal. Bytes the checks read are marked in a map shared
 * through ResourceBounds, which findFault uses at the end to keep the records' type words apart
 * from other data. The list of ranges is separate: noteLoaded and noteUnloaded maintain it, and
 * extentFrom tells how many bytes remain from an address to the end of its range.
 */
#include "elem/mud/nodes/NodeResourceCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "elem/bent/core/Die.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/mud/nodes/BlendWeightedNode.h"
#include "elem/mud/nodes/CombinerNode.h"
#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/EffectNode.h"
#include "elem/mud/nodes/ExpressionNode.h"
#include "elem/mud/nodes/GameStateNode.h"
#include "elem/mud/nodes/LatchNode.h"
#include "elem/mud/nodes/LightNode.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/nodes/ProjectorNode.h"
#include "elem/mud/nodes/SequencerNode.h"
#include "elem/mud/nodes/ShaderNode.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/MayaTransform.h"
#include "elem/resdata/MeshPrimitive.h"
#include "elem/resdata/NodeData.h"
#include "elem/resdata/NodeInfo.h"
#include "elem/resdata/RenderMeshData.h"
#include "elem/resdata/ResourceBounds.h"
#include "elem/resdata/SurfaceResource.h"

namespace mud {

namespace {

using twig::ResourceBounds;
using twig::resourceFault;

// One loaded graph's bytes. The memory belongs to whoever loaded it, so an entry must go when that
// memory does.
struct Extent {
    const uint8_t* begin;
    size_t size;
};

// Created on first use, so it is ready even for a caller that runs during static initialisation.
std::vector<Extent>& extents() {
    static std::vector<Extent> s_extents;
    return s_extents;
}

// True for the family itself and for types descended from it. A null schema, as for a name without
// type information, belongs to no family.
bool isA(const twig::NodeInfo* schema, const char* family) {
    for (; schema != nullptr; schema = schema->getParent())
        if (std::strcmp(schema->name(), family) == 0) return true;
    return false;
}

// A texture a record carries within the graph (null for none): the
// renderer trusts a surface once it is loaded, so it is checked here.
const char* textureFault(const ResourceBounds& b, int64_t field, uint32_t i) {
    int64_t at;
    if (!b.target(field, &at)) return nullptr;
    // Besides alignment, this makes sure that the position is not past the end, so the subtraction
    // below cannot go negative and turn into a huge size.
    if (!b.inside(at, 0) || (at & 3) != 0)
        return resourceFault("the texture of node %u lies outside the resource", i);
    const size_t room = static_cast<size_t>(b.size() - at);
    if (const char* why = twig::SurfaceResource::findFault(b.at(at), room))
        return resourceFault("the texture of node %u: %s", i, why);
    return nullptr;
}

// A material a platform's mesh carries: inside the graph, sound, and
// naming its textures (a graph holds no surfaces, and a direct reference
// would point at bytes nothing checked).
const char* platformMaterialFault(const ResourceBounds& b, int64_t mesh) {
    // The first word of the mesh data refers to its material; the primitive follows at byte 4,
    // where platformMeshFault checks it.
    int64_t at;
    if (!b.target(mesh, &at)) return nullptr;
    if (!b.inside(at, twig::GameShaderResource::kSize) || (at & 3) != 0)
        return "lies outside the resource";
    // Marks the material's bytes in the read map, so that a record's type word lying among them is
    // refused at the end of findFault.
    b.read(at, twig::GameShaderResource::kSize);
    if (twig::GameShaderResource::findFault(b.at(at), size_t(b.size() - at)) != nullptr)
        return "is unsound";
    const auto* m = reinterpret_cast<const twig::GameShaderResource*>(b.at(at));
    for (int t = 0; t < twig::GameShaderResource::kMaxTextures; ++t) {
        // A slot passes if it names its texture or refers to nothing.
        const twig::GameShaderTexture& slot = m->getTexture(t);
        if (!slot.isByName() && slot.getReference() != nullptr) return "points at a surface";
    }
    return nullptr;
}

// Mesh k of a platform record at m: finite bounds, its cells and levels of
// detail inside the resource, each naming a sound render mesh (a display
// list) and material.
const char* platformMeshFault(const ResourceBounds& b, int64_t m, int32_t k, uint32_t i) {
    // Six floats in bytes 4 to 27 of the mesh record. An infinity or NaN is refused here.
    for (int c = 0; c < 6; ++c)
        if (!std::isfinite(bent::loadBEF32(b.at(m + 4 + 4 * c))))
            return resourceFault("the bounds of mesh %d of node %u are not finite", k, i);
    const int32_t cells = bent::loadBES32(b.at(m + 28));
    const int32_t lods = bent::loadBES32(b.at(m + 36));
    // Refused before the counts are multiplied into sizes, where a negative one would give a
    // meaningless range.
    if (cells < 0 || lods < 0)
        return resourceFault("mesh %d of node %u has %d cells and %d levels of detail", k, i, cells,
                             lods);
    int64_t list;
    // Cells take 2 bytes each. The product is made in 64 bits, since a count near the 32-bit limit
    // would overflow when doubled. A positive count with a null list is a fault, while zero cells
    // need no list.
    if (cells > 0 && (!b.target(m + 32, &list) || !b.read(list, 2 * int64_t{cells})))
        return resourceFault("the cells of mesh %d of node %u run outside the resource", k, i);
    if (lods == 0) return nullptr;
    if (!b.target(m + 40, &list) ||
        !b.read(list, int64_t{lods} * twig::RenderMeshData::kLodEntrySize))
        return resourceFault("the levels of detail of mesh %d of node %u run outside the resource",
                             k, i);
    for (int32_t l = 0; l < lods; ++l) {
        // Each entry starts with a reference to the mesh data, followed at byte 4 by the switch
        // distance.
        const int64_t e = list + int64_t{twig::RenderMeshData::kLodEntrySize} * l;
        int64_t mesh;
        if (!std::isfinite(bent::loadBEF32(b.at(e + 4))))
            return resourceFault("switch distance %d of mesh %d of node %u is not finite", l, k, i);
        // Covers the material word and the fixed part of the primitive, which must be readable
        // before either is examined.
        if (!b.target(e, &mesh) || !b.read(mesh, 4 + twig::MeshPrimitive::kSize))
            return resourceFault(
                "level of detail %d of mesh %d of node %u lies outside the "
                "resource",
                l, k, i);
        // The primitive is given the whole resource as its limits, not just the bytes after it.
        if (const char* why = twig::MeshPrimitive::findFault(b.at(mesh + 4),
                                                             twig::MeshPrimitive::KIND_DISPLAY_LIST,
                                                             b.at(0), size_t(b.size()))) {
            std::string copy(why);
            return resourceFault("level of detail %d of mesh %d of node %u: %s", l, k, i,
                                 copy.c_str());
        }
        if (const char* why = platformMaterialFault(b, mesh))
            return resourceFault("the material of level of detail %d of mesh %d of node %u %s", l,
                                 k, i, why);
    }
    return nullptr;
}

// The meshes, section and strings of a platform record.
const char* platformFault(const ResourceBounds& b, int64_t rec, uint32_t i) {
    using P = PlatformNode;
    // Each string may be null; otherwise it has to end inside the resource.
    for (unsigned f : {P::kCollideOffset, P::kTouchOffset, P::kTypeOffset})
        if (!b.textOrNull(rec + f))
            return resourceFault("a string of platform node %u lies outside the resource", i);
    int32_t meshes = bent::loadBES32(b.at(rec + P::kMeshCountOffset));
    int64_t at;
    // A count of zero or less, or a null table, means no meshes and is accepted.
    if (meshes > 0 && b.target(rec + P::kMeshesOffset, &at)) {
        if ((at & 3) != 0 || !b.read(at, int64_t{meshes} * twig::RenderMeshData::kSize))
            return resourceFault("the %d meshes of node %u run outside the resource", meshes, i);
        for (int32_t k = 0; k < meshes; ++k)
            if (const char* why =
                    platformMeshFault(b, at + int64_t{k} * twig::RenderMeshData::kSize, k, i))
                return why;
    }
    if (b.target(rec + P::kCollisionOffset, &at)) {
        if (!b.inside(at, twig::CollisionSectionResource::kHeaderSize))
            return resourceFault("the collision of node %u lies outside the resource", i);
        // The section gets the bytes from its start to the end of the resource, as its full size
        // is not known here beyond the header.
        if (const char* why = twig::CollisionSectionResource::findFault(
                b.at(at), static_cast<size_t>(b.size() - at))) {
            // The message may live where the next one is written.
            std::string copy(why);
            return resourceFault("the collision of node %u: %s", i, copy.c_str());
        }
    }
    return nullptr;
}

// The type data of record rec (node i of n) that the engine's types read.
const char* typeDataFault(const ResourceBounds& b, int64_t rec, uint32_t i, uint32_t n) {
    // The record's first word holds the signed distance from the record to its type name. It is
    // loaded without marking the read map, because the type words must remain unmarked for the
    // overlap test in findFault. The graph-level check has to run first.
    const char* type = reinterpret_cast<const char*>(b.at(rec) + bent::loadBES32(b.at(rec)));
    const twig::NodeInfo* schema = twig::findNodeInfo(type);
    // The size the record must have. Later lines override earlier ones, from the broad families to
    // exact type names: a type of the transform family first gets the dag size, then perhaps the
    // locator's, then the transform's, and an exact match further down replaces that. A new type
    // belongs after the families it descends from.
    unsigned need = twig::NodeData::kHeaderSize;
    if (isA(schema, "dag")) need = DagNode::kParentIndexOffset + 4;
    if (isA(schema, "locator")) need = LocatorNode::kTypeDataOffset;
    if (isA(schema, "transform")) need = TransformNode::kRecordSize;
    const bool lodOrJoint = std::strcmp(type, "lod") == 0 || std::strcmp(type, "joint") == 0;
    if (lodOrJoint) need = twig::JointNodeData::kSize;
    const bool effect = std::strcmp(type, "effect") == 0;
    const bool platform = std::strcmp(type, "platform") == 0;
    const bool saveControl = std::strcmp(type, "gameSaveControl") == 0;
    const bool levelSwitch = std::strcmp(type, "levelSwitch") == 0;
    const bool help = std::strcmp(type, "helpnode") == 0;
    if (effect) need = EffectNode::kRecordSize;
    if (platform) need = PlatformNode::kRecordSize;
    if (std::strcmp(type, "playerLocation") == 0) need = PlayerLocationNode::kRecordSize;
    if (saveControl) need = GameSaveControlNode::kRecordSize;
    if (levelSwitch) need = LevelSwitchNode::kRecordSize;
    if (help) need = HelpNode::kRecordSize;
    bool expression = std::strcmp(type, "expression") == 0;
    bool sequencer = std::strcmp(type, "sequencer") == 0;
    bool latch = std::strcmp(type, "latch") == 0;
    bool gameState = std::strcmp(type, "gameState") == 0;
    if (expression) need = ExpressionNode::kCodeOffset + 4;
    if (std::strcmp(type, "combiner") == 0) need = CombinerNode::kFunctionOffset + 4;
    if (std::strcmp(type, "blendWeighted") == 0) need = BlendWeightedNode::kCountOffset + 4;
    if (sequencer) need = SequencerNode::kBranchesOffset + 4;
    if (latch) need = LatchNode::kNameOffset + 4;
    if (gameState) need = GameStateNode::kNamesOffset + 4 * GameStateNode::kValues;
    bool projector = std::strcmp(type, "projector") == 0;
    if (std::strcmp(type, "light") == 0) need = LightNode::kRecordSize;
    if (projector) need = ProjectorNode::kRecordSize;
    if (std::strcmp(type, "shader") == 0) need = ShaderNode::kRecordSize;
    // One test for the whole record, so the fixed offsets read below need no bounds checks of
    // their own.
    if (!b.inside(rec, need))
        return resourceFault("the %u bytes of node %u (\"%s\") run outside the resource", need, i,
                             type);
    // Marks everything in the record but its first 4 bytes, the type word.
    b.read(rec + 4, need - 4);

    if (isA(schema, "dag")) {
        int32_t parent = bent::loadBES32(b.at(rec + DagNode::kParentIndexOffset));
        // With 5 nodes the accepted parents are -1, for none, and 0 to 4.
        if (parent != -1 && (parent < 0 || static_cast<uint32_t>(parent) >= n))
            return resourceFault("node %u names parent %d of %u nodes", i, parent, n);
    }
    if (isA(schema, "locator")) {
        uint32_t cells = bent::loadBE32(b.at(rec + LocatorNode::kCellCountOffset));
        int64_t list;
        // A null list is accepted whatever the count says. The 64-bit product keeps a large
        // unsigned count from wrapping to a small size.
        if (b.target(rec + LocatorNode::kCellListOffset, &list) &&
            !b.read(list, 2 * int64_t{cells}))
            return resourceFault("the %u cells of node %u run outside the resource", cells, i);
    }
    if (isA(schema, "transform")) {
        // Both are single bytes. Three axes can be ordered in six ways, hence the limit of 6 on
        // the rotate order.
        unsigned mode = b.at(rec)[twig::TransformNodeData::kParentModeOffset];
        unsigned order = b.at(rec)[twig::TransformNodeData::kRotateOrderOffset];
        if (mode >= twig::TransformNodeData::kParentModes)
            return resourceFault("node %u has parent mode %u", i, mode);
        if (order >= 6) return resourceFault("node %u has rotate order %u", i, order);
    }
    if (effect && !b.textOrNull(rec + EffectNode::kNameOffset))
        return resourceFault("the effect name of node %u lies outside the resource", i);
    if (saveControl && !b.textOrNull(rec + GameSaveControlNode::kNameOffset))
        return resourceFault("the save point name of node %u lies outside the resource", i);
    if (help && !b.textOrNull(rec + HelpNode::kTextOffset))
        return resourceFault("the help text name of node %u lies outside the resource", i);
    if (levelSwitch) {
        // Three string references in a row, at bytes 28, 32 and 36 of the record.
        for (unsigned k = 0; k < 3; ++k)
            if (!b.textOrNull(rec + 28 + 4 * k))
                return resourceFault("name %u of node %u lies outside the resource", k, i);
    }
    if (platform) {
        if (const char* why = platformFault(b, rec, i)) return why;
    }
    if (expression) {
        int64_t code;
        if (b.target(rec + ExpressionNode::kCodeOffset, &code)) {
            // The code's first byte counts the 4-byte words after a 4-byte header: a count of 3
            // means 16 bytes. The header must be inside before that byte can be used to work out
            // the rest.
            if (!b.inside(code, 4) || !b.read(code, 4 + 4 * int64_t{b.at(code)[0]}))
                return resourceFault("the byte code of node %u runs outside the resource", i);
        }
    }
    if (sequencer) {
        // The segments the node can use: those of the record that its
        // attributes hold.
        int64_t segments = bent::loadBES32(b.at(rec + SequencerNode::kCountOffset));
        // The custom attribute block is optional; without one the count stays 0.
        int64_t custom = 0, at;
        if (b.target(rec + 12, &at)) custom = bent::loadBE16(b.at(at + 8));
        // Four attributes are set aside and each segment takes four more. With 24 attributes, 4 of
        // them custom, there is room for (24 - 4 - 4) / 4 = 4 segments, so a record that claims 10
        // is checked for 4. Too few attributes give zero or less, and the table is then not looked
        // at.
        int64_t room = (int64_t{bent::loadBE16(b.at(rec + 20))} - custom - 4) / 4;
        if (segments > room) segments = room;
        int64_t table;
        if (segments > 0 && b.target(rec + SequencerNode::kBranchesOffset, &table)) {
            if (!b.read(table, 4 * segments))
                return resourceFault("the branch table of node %u runs outside the resource", i);
            // Each table entry is a reference of its own, relative to nothing the other entries
            // share, and may be null. The message counts segments from 1.
            for (int64_t k = 0; k < segments; ++k)
                if (!b.textOrNull(table + 4 * k))
                    return resourceFault(
                        "the branch list of segment %d of node %u has no end "
                        "inside the resource",
                        int(k + 1), i);
        }
    }
    if (projector) {
        // Signed here, unlike the locator's count: zero or less means there is no list to check.
        int32_t cells = bent::loadBES32(b.at(rec + ProjectorNode::kCellCountOffset));
        int64_t list;
        if (cells > 0 && b.target(rec + ProjectorNode::kCellListOffset, &list) &&
            !b.read(list, 2 * int64_t{cells}))
            return resourceFault("the %d cells of node %u run outside the resource", cells, i);
        if (const char* why = textureFault(b, rec + ProjectorNode::kSurfaceOffset, i)) return why;
    }
    const bool particleLook =
        std::strcmp(type, "pRenderer") == 0 || std::strcmp(type, "pRendererB") == 0;
    // The size chosen above makes no special case for these two types, so the 36 bytes that reach
    // to the end of both texture references are tested here.
    if (particleLook && b.inside(rec, 36)) {
        for (int64_t field : {rec + 28, rec + 32})
            if (const char* why = textureFault(b, field, i)) return why;
    }
    if (latch && !b.textOrNull(rec + LatchNode::kNameOffset))
        return resourceFault("the value name of node %u lies outside the resource", i);
    if (gameState) {
        // The references are consecutive 4-byte words, and the size required above already covers
        // all of them.
        for (int k = 0; k < GameStateNode::kValues; ++k)
            if (!b.textOrNull(rec + GameStateNode::kNamesOffset + 4 * k))
                return resourceFault("value name %d of node %u lies outside the resource", k, i);
    }
    return nullptr;
}

}  // namespace

// Returns null for sound data. Otherwise the message may sit in a buffer that the next fault
// overwrites, so use or copy it at once.
const char* NodeResourceCheck::findFault(const void* data, size_t size) {
    // The build writes each record's type word, so no byte that any check
    // reads may lie in one: the map marks what the checks read.
    std::vector<uint8_t> readMap(size, 0);
    ResourceBounds b(data, size);
    b.setReadMap(&readMap);
    // Comes before any typed access: the node count, the records and their type names are used
    // below on the strength of this check.
    if (const char* why = twig::NodeGraphResource::findFault(b)) return why;
    const twig::NodeGraphResource* res = twig::NodeGraphResource::at(data);
    uint32_t n = res->getNodeCount();
    std::vector<int64_t> typeWords(n);
    for (uint32_t i = 0; i < n; ++i) {
        int64_t rec = b.offsetOf(res->getNode(i));
        if (const char* why = typeDataFault(b, rec, i, n)) return why;
        typeWords[i] = rec;
    }
    // A separate loop, run after all records are checked, because the data of a later record can
    // cover the type word of an earlier one.
    for (uint32_t i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k)
            if (b.wasRead(typeWords[i] + k))
                return resourceFault("the type word of node %u overlaps data that is read", i);
    }
    // Records may share their start, but no type word may cut another.
    std::sort(typeWords.begin(), typeWords.end());
    // Once sorted, comparing neighbours is enough. Words at 100, 100 and 102 give gaps 0 and 2:
    // the first pair is one shared record, the second overlaps and fails. A gap of 4 or more
    // leaves the words apart.
    for (size_t i = 1; i < typeWords.size(); ++i) {
        int64_t gap = typeWords[i] - typeWords[i - 1];
        if (gap > 0 && gap < 4) return resourceFault("two type words overlap");
    }
    return nullptr;
}

// Does not return when there is a fault, so code after it may take the data as checked.
void NodeResourceCheck::validate(const void* data, size_t size) {
    if (const char* why = findFault(data, size)) bent::die("Bad node graph: %s.", why);
}

void NodeResourceCheck::noteLoaded(const void* data, size_t size) {
    // Drops an older entry with the same start, so an address that is loaded again is listed once,
    // with its new size.
    noteUnloaded(data);
    extents().push_back({static_cast<const uint8_t*>(data), size});
}

void NodeResourceCheck::noteUnloaded(const void* data) {
    std::vector<Extent>& e = extents();
    for (size_t i = 0; i < e.size(); ++i) {
        if (e[i].begin == data) {
            // The last entry fills the gap, so the order of the list is not kept. noteLoaded
            // allows one entry per start, which is why the search can stop here. An unknown
            // address changes nothing.
            e[i] = e.back();
            e.pop_back();
            return;
        }
    }
}

// For a range of 64 bytes starting at 1000, address 1040 gives 24, while 1064, just past the end,
// gives 0 like any address outside the list.
size_t NodeResourceCheck::extentFrom(const void* p) {
    // Addresses compared as integers: p may lie in none of them.
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    for (const Extent& e : extents()) {
        uintptr_t begin = reinterpret_cast<uintptr_t>(e.begin);
        // begin is compared first, so the subtraction cannot wrap; comparing the distance with the
        // size also avoids forming an end address that could overflow.
        if (a >= begin && a - begin < e.size) return e.size - (a - begin);
    }
    return 0;
}

}  // namespace mud
