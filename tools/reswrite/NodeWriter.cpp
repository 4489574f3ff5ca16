/*
 * Builds node-graph resources in two stages. The builder functions fill node descriptions and type
 * data in memory, where a pointer is a field offset paired with a copy of its target.
 * makeNodeGraph then lays everything into one Blob and turns those pairs into self-relative
 * references. Tables and records with a fixed stride are written in one run, and what they point
 * to follows, so the order of writes is part of the format.
 */
#include "reswrite/NodeWriter.h"

#include <algorithm>

#include "elem/bent/core/Die.h"
#include "reswrite/RenderMeshWriter.h"

namespace reswrite {

DataBlock& DataBlock::u8(uint8_t v) {
    data.put8(v);
    return *this;
}

DataBlock& DataBlock::u16(uint16_t v) {
    data.put16(v);
    return *this;
}

DataBlock& DataBlock::u32(uint32_t v) {
    data.put32(v);
    return *this;
}

DataBlock& DataBlock::f32(float v) {
    data.putF32(v);
    return *this;
}

DataBlock& DataBlock::bytes(const void* p, size_t n) {
    data.putBytes(p, n);
    return *this;
}

DataBlock& DataBlock::zeros(size_t n) {
    data.putZeros(n);
    return *this;
}

// Writes a placeholder word and notes its offset, so fields[i] always belongs to targets[i]. The
// target is copied here with its own targets and alignment, so it must be complete before this
// call; later changes to it do not reach the output.
DataBlock& DataBlock::ptr(const DataBlock& target) {
    fields.push_back(data.put32(1));
    targets.push_back(target);
    return *this;
}

// The text becomes a block of its own with the default alignment, so it starts on a multiple of 4,
// unlike text written by putText.
DataBlock& DataBlock::str(const std::string& s) {
    DataBlock text;
    text.data.putString(s);
    return ptr(text);
}

// The word 1 stands for a null reference. ptr writes the same word, but records its offset so that
// placeTargets overwrites it; this one is not recorded and stays 1.
DataBlock& DataBlock::null() {
    data.put32(1);
    return *this;
}

namespace {

// Appends the pointer targets of a block placed at base, depth first.
void placeTargets(Blob& out, size_t base, const DataBlock& block) {
    // The block's own bytes must already be in out at base, because selfRel patches the word at
    // base + fields[i]. If A points to B and C, and B points to D, the bytes after A come in the
    // order B, D, C.
    for (size_t i = 0; i < block.targets.size(); ++i) {
        const DataBlock& t = block.targets[i];
        size_t at = out.align(t.alignment);
        out.putBytes(t.data.bytes.data(), t.data.size());
        out.selfRel(base + block.fields[i], at);
        placeTargets(out, at, t);
    }
}

// Writes the block and everything below it, and returns where the block starts so that the caller
// can point a field at it.
size_t place(Blob& out, const DataBlock& block) {
    size_t at = out.align(block.alignment);
    out.putBytes(block.data.bytes.data(), block.data.size());
    placeTargets(out, at, block);
    return at;
}

// Text is appended without alignment, so whatever 32-bit data comes next has to align first.
size_t putText(Blob& out, const std::string& s) {
    size_t at = out.size();
    out.putString(s);
    return at;
}

void check(bool ok, const char* what, const std::string& node) {
    if (!ok) bent::die("Node graph: %s in node \"%s\".", what, node.c_str());
}

}  // namespace

// The record is 12 bytes: four flag bytes, one word, and the key pointer. The word at offset 4 has
// two meanings, chosen by the constant flag: the constant value as a float, or else the number of
// keys. Each key takes 16 bytes.
DataBlock makeCurve(const CurveDesc& curve) {
    DataBlock b;
    b.u8(curve.preInfinity).u8(curve.postInfinity).u8(curve.constant ? 1 : 0).u8(0);
    if (curve.constant)
        b.f32(curve.constantValue);
    else
        b.u32(static_cast<uint32_t>(curve.keys.size()));
    if (curve.keys.empty()) {
        b.null();
    } else {
        DataBlock keys;
        for (const CurveKeyDesc& k : curve.keys)
            keys.f32(k.x).f32(k.y).f32(k.inSlope).f32(k.outSlope);
        b.ptr(keys);
    }
    return b;
}

DataBlock dagData(int parent) {
    DataBlock b;
    b.s32(parent);
    return b;
}

// Writes 12 bytes: parent, cell count and cell pointer. As type data starts at offset 28 of a node
// record, whatever follows them lands at offset 40.
DataBlock locatorData(int parent, const std::vector<uint16_t>& cells) {
    DataBlock b;
    b.s32(parent).u32(static_cast<uint32_t>(cells.size()));
    if (cells.empty()) {
        b.null();
    } else {
        DataBlock ids;
        for (uint16_t c : cells) ids.u16(c);
        b.ptr(ids);
    }
    return b;
}

// The sizes add up from the start of the node record: 28 + 4 (parent) + 48 (pivots) + 4 (mode
// bytes) = 84, and 36 zero bytes then reach 120.
DataBlock transformData(int parent, bool effectInput) {
    DataBlock b;
    // Pivots (four vectors), parent mode, rotate order, effect input, pad.
    b.s32(parent).zeros(48).u8(0).u8(0).u8(effectInput ? 1 : 0).u8(0);
    // Switch distances or joint data up to the end of the largest record.
    b.zeros(120 - 84);
    return b;
}

// Writes the same 92 bytes as the simpler overload. The last 36 hold either switch distances or
// joint data, so a description that has any switch distances loses its joint fields.
DataBlock transformData(const TransformDesc& t) {
    DataBlock b;
    b.s32(t.parent);
    for (const bent::Vec3f* v :
         {&t.scalePivot, &t.scalePivotTranslate, &t.rotatePivot, &t.rotatePivotTranslate})
        b.f32(v->x).f32(v->y).f32(v->z);
    b.u8(t.parentMode).u8(t.rotateOrder).u8(t.effectInput ? 1 : 0).u8(0);
    if (!t.switchDistances.empty()) {
        // Exactly nine floats (36 bytes) are written whatever the list's length: missing ones
        // become 0 and those past the ninth are dropped.
        for (size_t i = 0; i < 9; ++i)
            b.f32(i < t.switchDistances.size() ? t.switchDistances[i] : 0.0f);
        return b;
    }
    // One flag byte, three bytes of padding and two quaternions of 16 bytes give the same 36 bytes
    // as the nine distances.
    b.u8(t.segmentScale ? 1 : 0).zeros(3);
    for (const bent::Quat4f* q : {&t.rotateAxis, &t.jointOrient})
        b.f32(q->x).f32(q->y).f32(q->z).f32(q->w);
    return b;
}

DataBlock locatorData(int parent, const std::vector<uint16_t>& cells, const DataBlock& more) {
    DataBlock b = locatorData(parent, cells);
    size_t base = b.data.size();
    b.data.putBytes(more.data.bytes.data(), more.data.size());
    // The offsets in more count from its own start, so they move by the size of the locator part.
    // With that part at 12 bytes, a pointer at offset 0 of more becomes field 12 here. Pairs are
    // appended in step to keep fields and targets parallel.
    for (size_t i = 0; i < more.fields.size(); ++i) {
        b.fields.push_back(base + more.fields[i]);
        b.targets.push_back(more.targets[i]);
    }
    return b;
}

Blob makePlatformMeshes(const std::vector<PlatformMeshDesc>& meshes,
                        const std::vector<Blob>& materials) {
    Blob b;
    // Room for the 44-byte records is reserved first, since they must lie in a row from offset 0
    // but can be filled only when the meshes they refer to have been placed.
    b.putZeros(44 * meshes.size());
    std::vector<size_t> materialAt;
    // Each material is stored once and its offset kept, so several levels of detail can share it
    // by index.
    for (const Blob& m : materials) materialAt.push_back(putAligned(b, m, 32));
    std::vector<RenderMeshRecordDesc> records(meshes.size());
    for (size_t i = 0; i < meshes.size(); ++i) {
        const PlatformMeshDesc& m = meshes[i];
        RenderMeshRecordDesc& r = records[i];
        r.flags = m.flags;
        for (int k = 0; k < 3; ++k) {
            r.boxMin[k] = m.boxMin[k];
            r.boxMax[k] = m.boxMax[k];
        }
        r.cells = m.cells;
        for (const PlatformLodDesc& l : m.lods) {
            if (l.material >= int(materials.size()) || l.material < -1)
                bent::die("Node graph: mesh %u names material %d of %u.", unsigned(i), l.material,
                          unsigned(materials.size()));
            // -1 is the one negative index that passes the test above, and it maps to kNoMaterial.
            // With two materials the accepted values are -1, 0 and 1.
            size_t material = l.material < 0 ? kNoMaterial : materialAt[size_t(l.material)];
            r.lods.push_back({putRenderMesh(b, l.mesh, material), l.distance});
        }
    }
    // Runs after the loop above, when all render meshes are in the blob and their offsets are
    // known.
    for (size_t i = 0; i < meshes.size(); ++i) setRenderMeshRecord(b, 44 * i, records[i]);
    b.align(4);
    return b;
}

DataBlock platformData(const PlatformDesc& p) {
    DataBlock b;
    // The count is written as given and is not compared with the records that follow; platformNode
    // derives it from its mesh list.
    b.s32(p.parent).s32(p.meshCount);
    if (!p.meshes.empty()) {
        if (!p.meshBoxes.empty()) bent::die("Node graph: a platform has meshes and bare boxes.");
        DataBlock meshes;
        // This blob's references are already resolved inside it, so the block has no entries in
        // fields. Self-relative references survive the move into the resource, but the alignment
        // of 32 has to be repeated on the block to keep the inner 32-byte alignment.
        meshes.data = makePlatformMeshes(p.meshes, p.materials);
        meshes.alignment = 32;
        b.ptr(meshes);
    } else if (p.meshBoxes.empty()) {
        b.null();
    } else {
        DataBlock meshes;
        // A bare record has the same 44 bytes as a full one: flags (4), two corners (24), then two
        // pairs of a zero count and a null pointer (16).
        for (const auto& box : p.meshBoxes) {
            meshes.u32(0);
            for (const bent::Vec3f* v : {&box.first, &box.second})
                meshes.f32(v->x).f32(v->y).f32(v->z);
            meshes.u32(0).null().u32(0).null();
        }
        b.ptr(meshes);
    }
    if (p.collision.size() == 0) {
        b.null();
    } else {
        DataBlock section;
        section.bytes(p.collision.bytes.data(), p.collision.size());
        b.ptr(section);
    }
    b.str(p.collide).str(p.touch).str(p.type);
    return b;
}

// Needs boxMin to be at most boxMax on each axis. Swapping the two on a single axis mirrors the
// box and turns its faces outwards.
NodeDesc triggerVolumeNode(const std::string& name, const bent::Vec3f& boxMin,
                           const bent::Vec3f& boxMax, const std::string& touch) {
    // The platform's attributes: lodVisibility, the touch output and the
    // others cleared, visible (nothing to draw) and not solid.
    constexpr unsigned kAttrs = 26, kVisible = 9;
    NodeDesc n;
    n.type = "platform";
    n.name = name;
    n.values.assign(kAttrs, 0.0f);
    n.values[0] = 1.0f;
    n.values[kVisible] = 1.0f;
    CollisionMeshDesc m;
    // Only the collision bit: the platform's own ground type says the rest.
    m.classBits = 0x8000;
    const bent::Vec3f& a = boxMin;
    const bent::Vec3f& b = boxMax;
    // The bits of k pick the corner: bit 0 takes the larger x, bit 1 the larger y, bit 2 the
    // larger z. Corner 5 is therefore (b.x, a.y, b.z).
    for (int k = 0; k < 8; ++k)
        m.vertices.emplace_back(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z);
    // Each side as two triangles whose fronts face the box's inside.
    const uint8_t sides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // The four indices go round the side in order, so both triangles keep its winding. Side {0, 1,
    // 3, 2} lies at the smallest z, and its triangles 0-1-3 and 0-3-2 both face towards larger z,
    // into the box.
    for (const auto& q : sides) {
        m.faces.push_back({{q[0], q[1], q[2]}, 0});
        m.faces.push_back({{q[0], q[2], q[3]}, 0});
    }
    PlatformDesc p;
    p.collision = makeCollisionSection({m});
    p.collide = "all";
    p.touch = touch;
    p.type = "trigger";
    n.typeData = platformData(p);
    return n;
}

// Fills the platform's own 26 attributes by index, then appends the custom ones.
NodeDesc platformNode(const std::string& name, const PlatformNodeDesc& platform) {
    constexpr unsigned kPushEnable = 20, kPushX = 21;
    NodeDesc n;
    n.type = "platform";
    n.name = name;
    n.values.assign(kPlatformAttrs, 0.0f);
    n.values[0] = 1.0f;
    n.values[kPlatformVisibleAttr] = 1.0f;
    n.values[kPlatformSolidAttr] = platform.solid ? 1.0f : 0.0f;
    n.values[kPushEnable] = platform.pushing ? 1.0f : 0.0f;
    for (int k = 0; k < 3; ++k) n.values[kPushX + unsigned(k)] = platform.push[k];
    // Name and value are appended together, because names belong to the last values in the list.
    // The first custom number gets attribute index 26.
    for (const auto& c : platform.numeric) {
        n.customNumeric.push_back(c.first);
        n.values.push_back(c.second);
    }
    n.customStrings = platform.strings;
    PlatformDesc p;
    p.parent = platform.parent;
    p.meshCount = static_cast<int32_t>(platform.meshes.size());
    p.meshes = platform.meshes;
    p.materials = platform.materials;
    p.collision = platform.collision;
    p.collide = platform.collide;
    p.touch = platform.touch;
    p.type = platform.type;
    n.typeData = platformData(p);
    return n;
}

NodeDesc latchNode(const std::string& name, float input) {
    NodeDesc n;
    n.type = "latch";
    n.name = name;
    n.values = {input, 0.0f, 0.0f};
    n.typeData.str("");
    return n;
}

NodeDesc levelSwitchNode(const std::string& name, const std::string& level,
                         const std::string& locator, float fadeSeconds) {
    NodeDesc n;
    n.type = "levelSwitch";
    n.name = name;
    n.values = {0.0f};
    // No cut scene; the fade is to opaque black.
    n.typeData.str("").str(level).str(locator).f32(fadeSeconds);
    n.typeData.f32(0.0f).f32(0.0f).f32(0.0f).f32(1.0f);
    return n;
}

// The code's length is not stored anywhere in the block, so a reader has to find the end from the
// code itself.
DataBlock expressionData(const std::vector<uint8_t>& code, uint32_t unread) {
    DataBlock blob;
    blob.bytes(code.data(), code.size());
    DataBlock b;
    b.u32(unread).ptr(blob);
    return b;
}

// The 32-byte header holds counts at 0, 12 and 20, and references at 4, 16, 24 and 28. The steps
// below append the tables, then the node records with their data, and finally link the incoming
// connections.
Blob makeNodeGraph(const NodeGraphDesc& desc) {
    const size_t n = desc.nodes.size();
    Blob out;
    out.putZeros(32);
    out.set32(0, static_cast<uint32_t>(n));
    out.set32(12, static_cast<uint32_t>(desc.saveable.size()));
    out.set32(20, static_cast<uint32_t>(desc.globals.size()));

    // The table of node references is reserved before any record exists; each entry is filled when
    // its record is placed.
    size_t nodeTable = out.align(4);
    out.putZeros(4 * n);
    if (n > 0)
        out.selfRel(4, nodeTable);
    else
        out.selfRelNull(4);
    out.set32(8, 0);

    if (desc.saveable.empty()) {
        out.selfRelNull(16);
    } else {
        size_t at = out.align(4);
        for (unsigned i : desc.saveable) out.put32(i);
        out.selfRel(16, at);
    }

    std::vector<size_t> globalEntries;
    if (desc.globals.empty()) {
        out.selfRelNull(24);
    } else {
        size_t at = out.align(4);
        // An entry is 8 bytes, an index and a name reference. The names are written later, because
        // text between entries would break the row.
        for (const auto& g : desc.globals) {
            globalEntries.push_back(out.put32(g.first));
            out.put32(1);
        }
        out.selfRel(24, at);
    }

    if (desc.hasDebugRecord) {
        size_t at = out.align(4);
        out.put32(1);
        out.selfRel(28, at);
        out.selfRel(at, putText(out, desc.debugName));
    } else {
        out.selfRelNull(28);
    }
    for (size_t i = 0; i < desc.globals.size(); ++i)
        out.selfRel(globalEntries[i] + 4, putText(out, desc.globals[i].second));

    // Records first, so that connection chains can be linked afterwards.
    std::vector<size_t> records(n), connections(n);
    for (size_t i = 0; i < n; ++i) {
        const NodeDesc& node = desc.nodes[i];
        check(node.values.size() <= 0xFFFF, "more than 65535 attributes", node.name);
        check(node.connections.size() <= 0xFFFF, "more than 65535 connections", node.name);
        check(node.customNumeric.size() <= node.values.size(),
              "more custom numeric names than attributes", node.name);
        check(node.customNumeric.size() <= 0xFFFF && node.customStrings.size() <= 0xFFFF,
              "too many custom attributes", node.name);

        size_t rec = out.align(4);
        records[i] = rec;
        // The fixed part of a record is 28 bytes, with type data directly behind it. It holds
        // references at 0 to 16, the attribute and connection counts at 20 and 22, and the head of
        // the incoming chain at 24.
        out.putZeros(28);
        out.putBytes(node.typeData.data.bytes.data(), node.typeData.size());
        out.set16(rec + 20, static_cast<uint16_t>(node.values.size()));
        out.set16(rec + 22, static_cast<uint16_t>(node.connections.size()));
        out.selfRel(nodeTable + 4 * i, rec);
        // The base is rec + 28 because field offsets in typeData count from its own first byte.
        // Its targets must come after the whole of it, as it has to stay joined to the record.
        placeTargets(out, rec + 28, node.typeData);

        out.selfRel(rec, putText(out, node.type));
        out.selfRel(rec + 4, putText(out, node.name));

        size_t values = out.align(4);
        for (float v : node.values) out.putF32(v);
        out.selfRel(rec + 8, values);

        if (node.customNumeric.empty() && node.customStrings.empty()) {
            out.selfRelNull(rec + 12);
        } else {
            // A 12-byte block: reference to the numeric names, reference to the string pairs, and
            // two 16-bit counts. The numeric values themselves are in the attribute list.
            DataBlock custom;
            DataBlock names;
            for (const std::string& s : node.customNumeric) names.str(s);
            DataBlock strings;
            auto sorted = node.customStrings;
            // Sorts a copy, leaving the description untouched. Entries with equal names are
            // ordered by their value.
            std::sort(sorted.begin(), sorted.end());
            for (const auto& kv : sorted) strings.str(kv.first).str(kv.second);
            if (node.customNumeric.empty())
                custom.null();
            else
                custom.ptr(names);
            if (sorted.empty())
                custom.null();
            else
                custom.ptr(strings);
            custom.u16(static_cast<uint16_t>(node.customNumeric.size()))
                .u16(static_cast<uint16_t>(sorted.size()));
            out.selfRel(rec + 12, place(out, custom));
        }

        if (node.connections.empty()) {
            out.selfRelNull(rec + 16);
        } else {
            size_t at = out.align(4);
            connections[i] = at;
            for (const ConnectionDesc& c : node.connections) {
                check(c.sourceAttr <= 0xFF && c.destAttr <= 0xFF, "an attribute index above 255",
                      node.name);
                check(c.destNode <= 0xFFFF, "a node index above 65535", node.name);
                out.putF32(c.scale);
                // The curve reference, null until a curve is placed below. A connection takes 24
                // bytes, with this word at offset 4 and the link to the destination's next
                // incoming connection at offset 20.
                out.put32(1);
                out.putF32(c.postScale);
                out.put8(static_cast<uint8_t>(c.sourceAttr));
                out.put8(static_cast<uint8_t>(c.destAttr));
                out.put16(0);
                out.put16(static_cast<uint16_t>(i));
                out.put16(static_cast<uint16_t>(c.destNode));
                out.put32(1);
            }
            out.selfRel(rec + 16, at);
            // Curves follow the whole run of connections, since the records are addressed with a
            // stride of 24.
            for (size_t k = 0; k < node.connections.size(); ++k) {
                if (!node.connections[k].hasCurve) continue;
                out.selfRel(at + 24 * k + 4, place(out, makeCurve(node.connections[k].curve)));
            }
        }
        // Starts as an empty chain, and stays so for a node that nothing connects to.
        out.selfRelNull(rec + 24);
    }

    // Each destination's incoming connections, in source order.
    std::vector<size_t> lastLink(n, 0);
    // This needs a second pass, as a connection may lead to a node whose record comes later. If
    // node 0 connects twice to node 2 and node 1 once, the chain runs from record 2 through both
    // connections of node 0 to that of node 1, whose link stays null.
    for (size_t i = 0; i < n; ++i) {
        const NodeDesc& node = desc.nodes[i];
        for (size_t k = 0; k < node.connections.size(); ++k) {
            unsigned d = node.connections[k].destNode;
            // An index past the last node is kept in the connection but joins no chain, as it has
            // no record to start from.
            if (d >= n) continue;
            size_t conn = connections[i] + 24 * k;
            // 0 means that no connection has been linked yet. It cannot be a real link position,
            // because offset 0 lies in the header.
            size_t link = lastLink[d] != 0 ? lastLink[d] : records[d] + 24;
            out.selfRel(link, conn);
            lastLink[d] = conn + 20;
        }
    }
    out.align(4);
    return out;
}

NodeDesc generatorNode(const std::string& name, const std::string& kind,
                       const std::vector<bent::Vec3f>& points) {
    NodeDesc n;
    n.type = "critterGenerator";
    n.name = name;
    // lodVisibility, the local position, then g2g .. enable.
    n.values = {1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    DataBlock pts;
    for (const bent::Vec3f& p : points) pts.f32(p.x).f32(p.y).f32(p.z);
    DataBlock more;
    // From offset 40 of the record: the kind, a null script, the point count and the points.
    more.str(kind).null().s32(static_cast<int32_t>(points.size()));
    if (points.empty())
        more.null();
    else
        more.ptr(pts);
    n.typeData = locatorData(-1, {}, more);
    return n;
}

NodeDesc generatorNode(const std::string& name, const std::string& kind,
                       const std::vector<bent::Vec3f>& points, const GeneratorOptions& options) {
    NodeDesc n;
    n.type = "critterGenerator";
    n.name = name;
    // The order is fixed by attribute index: position at 1 to 3, maxGenerated at 9, maxAlive at
    // 10, emitDelay at 12 and enable at 13.
    n.values = {1,
                options.position.x,
                options.position.y,
                options.position.z,
                0,
                1,
                0,
                0,
                0,
                options.maxGenerated,
                options.maxAlive,
                0,
                options.emitDelay,
                options.enable};
    DataBlock pts;
    for (const bent::Vec3f& p : points) pts.f32(p.x).f32(p.y).f32(p.z);
    DataBlock more;
    more.str(kind);
    if (options.script.empty())
        more.null();
    else
        more.str(options.script);
    more.s32(static_cast<int32_t>(points.size()));
    if (points.empty())
        more.null();
    else
        more.ptr(pts);
    n.typeData = locatorData(-1, options.cells, more);
    return n;
}

NodeDesc cameraNode(const std::string& name, const bent::Vec3f& at,
                    const std::vector<uint16_t>& cells, const CameraNodeDesc& camera) {
    NodeDesc n;
    n.type = "camera";
    n.name = name;
    n.values = {
        1, at.x, at.y, at.z, camera.enable, camera.freezePlayer, camera.followPlayer, camera.fov};
    // The camera has eight attributes of its own, so custom numbers start at index 8, in the order
    // given.
    for (const auto& c : camera.numeric) {
        n.customNumeric.push_back(c.first);
        n.values.push_back(c.second);
    }
    n.customStrings = camera.strings;
    n.typeData = locatorData(-1, cells);
    return n;
}

NodeDesc playerLocationNode(const std::string& name, const bent::Vec3f& at,
                            const std::vector<uint16_t>& cells, int parent) {
    NodeDesc n;
    n.type = "playerLocation";
    n.name = name;
    // lodVisibility, the local position, teleport, teleported, clear.
    n.values = {1, at.x, at.y, at.z, 0, 0, 0};
    DataBlock more;
    // Fade-out time and colour, fade-in time and colour.
    more.f32(0).f32(0).f32(0).f32(0).f32(1);
    more.f32(0).f32(0).f32(0).f32(0).f32(1);
    n.typeData = locatorData(parent, cells, more);
    return n;
}

NodeDesc markerNode(const std::string& name, const std::string& kind, const bent::Vec3f& at,
                    const std::vector<uint16_t>& cells, float distance, bool enabled) {
    NodeDesc n;
    n.type = "locator";
    n.name = name;
    // lodVisibility, the local position, then the custom pair.
    n.values = {1, at.x, at.y, at.z, distance, enabled ? 1.0f : 0.0f};
    // The names pair with the last two values, so their order must match: distance at index 4,
    // switch at index 5. Kind "Avoid" gives "tandrelAIAvoidDistance" and "tandrelAIAvoidEnabled".
    n.customNumeric = {"tandrelAI" + kind + "Distance", "tandrelAI" + kind + "Enabled"};
    n.typeData = locatorData(-1, cells);
    return n;
}

}  // namespace reswrite
