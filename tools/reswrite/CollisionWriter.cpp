/*
 * Packs triangle meshes into the bytes of one collision section. Each input mesh is checked and
 * boxed, a tree is built over the boxes, and the output is then appended in order: header, tree
 * nodes, mesh records, and per mesh its vertices and sorted faces. Links whose targets lie later
 * are filled in once the target's position is known. Mesh numbers, node numbers, corner indices
 * and face links are stored in 16 or 8 bits, which is where the size limits come from. A second
 * entry point cuts a plain triangle list into meshes that fit the vertex and face limits.
 */
#include "reswrite/CollisionWriter.h"

#include <algorithm>
#include <cfloat>
#include <map>
#include <numeric>
#include <tuple>

#include "elem/bent/core/Die.h"

namespace reswrite {

namespace {

constexpr size_t kHeaderSize = 36;
constexpr size_t kMeshSize = 44;
constexpr size_t kNodeSize = 56;
constexpr size_t kFaceSize = 8;
// Corner indices and face links are stored in one byte, so 0 to 255 is all a mesh can address.
constexpr size_t kMaxIndexed = 256;

// Starts inverted, so the first point added sets both ends, and adding a box that is still empty
// changes nothing.
struct Box {
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};

    void add(const bent::Vec3f& p) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    void add(const Box& b) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], b.lo[a]);
            hi[a] = std::max(hi[a], b.hi[a]);
        }
    }
};

void putBox(Blob& b, const Box& box) {
    for (float v : box.lo) b.putF32(v);
    for (float v : box.hi) b.putF32(v);
}

void setBox(Blob& b, size_t at, const Box& box) {
    for (int a = 0; a < 3; ++a) {
        b.setF32(at + 4 * a, box.lo[a]);
        b.setF32(at + 12 + 4 * a, box.hi[a]);
    }
}

// A face as stored: corners rotated so that corner 0 holds the lowest x.
struct StoredFace {
    uint8_t corner[3];
    uint8_t classFlags;
    float key;
    float maxX;
};

// Expects corner indices already checked against v. With corner x values 5, 2, 3 first becomes 1
// and the corners are stored in the order 1, 2, 0, a rotation that leaves the winding as it was;
// on a tie the earlier corner wins.
StoredFace storeFace(const CollisionFaceDesc& f, const std::vector<bent::Vec3f>& v) {
    int first = 0;
    for (int c = 1; c < 3; ++c)
        if (v[f.corner[c]].x < v[f.corner[first]].x) first = c;
    StoredFace s;
    for (int c = 0; c < 3; ++c) s.corner[c] = f.corner[(first + c) % 3];
    // Keeps only bits 4 to 6, because the low four bits of the stored byte carry the y and z
    // maximum codes.
    s.classFlags = f.classFlags & 0x70;
    s.key = v[s.corner[0]].x;
    s.maxX = std::max({v[s.corner[0]].x, v[s.corner[1]].x, v[s.corner[2]].x});
    return s;
}

// The corner (0-2) holding the extreme of an axis.
int extremeCorner(const StoredFace& f, const std::vector<bent::Vec3f>& v, int axis, bool max) {
    int best = 0;
    for (int c = 1; c < 3; ++c) {
        float a = v[f.corner[c]][axis], b = v[f.corner[best]][axis];
        if (max ? a > b : a < b) best = c;
    }
    return best;
}

// A child is a mesh number when its flag is set (0x4 for child 0, 0x8 for child 1) and a node
// index otherwise.
struct TreeNode {
    Box box[2];
    uint16_t child[2] = {0, 0};
    uint8_t flags = 0;
};

// Builds the subtree over meshes [begin, end) of order into nodes, in
// pre-order (a node before its children); returns the node's index.
int buildNode(std::vector<TreeNode>& nodes, std::vector<int>& order, const std::vector<Box>& boxes,
              size_t begin, size_t end) {
    // Kept as an index, not a reference, since the recursion below grows nodes and may move its
    // storage.
    int at = static_cast<int>(nodes.size());
    if (nodes.size() >= 0x10000) bent::die("Collision section: more than 65536 tree nodes.");
    nodes.emplace_back();
    size_t n = end - begin;
    // Reached only when the whole section has one mesh: halves of one mesh are stored directly in
    // their parent below.
    if (n == 1) {
        nodes[at].child[0] = static_cast<uint16_t>(order[begin]);
        nodes[at].box[0] = boxes[order[begin]];
        nodes[at].flags = 0x4 | 0x10;  // box 1 stays empty, so no query meets it
        return at;
    }
    // Split at the median of the centres along the widest axis.
    Box all;
    for (size_t i = begin; i < end; ++i) all.add(boxes[order[i]]);
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (all.hi[a] - all.lo[a] > all.hi[axis] - all.lo[axis]) axis = a;
    size_t mid = begin + n / 2;
    // Comparing lo + hi orders by centre without halving. A mesh with no vertices sums to 0 and so
    // sorts as if centred on the origin.
    std::nth_element(
        order.begin() + begin, order.begin() + mid, order.begin() + end, [&](int a, int b) {
            return boxes[a].lo[axis] + boxes[a].hi[axis] < boxes[b].lo[axis] + boxes[b].hi[axis];
        });
    size_t range[2][2] = {{begin, mid}, {mid, end}};
    for (int k = 0; k < 2; ++k) {
        Box side;
        for (size_t i = range[k][0]; i < range[k][1]; ++i) side.add(boxes[order[i]]);
        uint16_t child;
        if (range[k][1] - range[k][0] == 1) {
            child = static_cast<uint16_t>(order[range[k][0]]);
            nodes[at].flags |= k == 0 ? 0x4 : 0x8;
        } else {
            child = static_cast<uint16_t>(buildNode(nodes, order, boxes, range[k][0], range[k][1]));
        }
        nodes[at].box[k] = side;
        nodes[at].child[k] = child;
    }
    return at;
}

}  // namespace

Blob makeCollisionSection(const std::vector<CollisionMeshDesc>& meshes) {
    if (meshes.size() > 0x10000) bent::die("Collision section: more than 65536 meshes.");
    std::vector<Box> meshBoxes(meshes.size());
    Box extents;
    for (size_t m = 0; m < meshes.size(); ++m) {
        const CollisionMeshDesc& mesh = meshes[m];
        if (mesh.vertices.size() > kMaxIndexed || mesh.faces.size() > kMaxIndexed)
            bent::die("Collision section: mesh %d has more than 256 vertices or faces.",
                      static_cast<int>(m));
        for (const CollisionFaceDesc& f : mesh.faces)
            for (uint8_t c : f.corner)
                if (c >= mesh.vertices.size())
                    bent::die("Collision section: mesh %d names vertex %d of %d.",
                              static_cast<int>(m), c, static_cast<int>(mesh.vertices.size()));
        for (const bent::Vec3f& p : mesh.vertices) meshBoxes[m].add(p);
        extents.add(meshBoxes[m]);
    }

    std::vector<TreeNode> nodes;
    if (!meshes.empty()) {
        std::vector<int> order(meshes.size());
        std::iota(order.begin(), order.end(), 0);
        buildNode(nodes, order, meshBoxes, 0, order.size());
    }

    Blob b;
    b.put32(0);
    b.put32(1);  // mesh array
    b.put32(1);  // tree
    putBox(b, extents);

    b.align(4);
    size_t tree = b.put32(static_cast<uint32_t>(nodes.size()));
    for (const TreeNode& n : nodes) {
        putBox(b, n.box[0]);
        putBox(b, n.box[1]);
        b.put16(n.child[0]);
        b.put16(n.child[1]);
        b.put8(n.flags);
        b.putZeros(3);
    }
    b.selfRel(8, tree);

    size_t meshArray = b.size();
    // All records are reserved in one run first, so record m lies at meshArray + 44 * m while the
    // vertices and faces are appended behind.
    b.putZeros(kMeshSize * meshes.size());
    b.selfRel(4, meshArray);

    for (size_t m = 0; m < meshes.size(); ++m) {
        const CollisionMeshDesc& mesh = meshes[m];
        const std::vector<bent::Vec3f>& v = mesh.vertices;
        size_t rec = meshArray + kMeshSize * m;
        setBox(b, rec, meshBoxes[m]);
        b.set32(rec + 24, mesh.classBits);
        b.set32(rec + 28, static_cast<uint32_t>(v.size()));

        size_t verts = b.size();
        for (const bent::Vec3f& p : v) {
            b.putF32(p.x);
            b.putF32(p.y);
            b.putF32(p.z);
        }
        if (v.empty()) {
            b.selfRelNull(rec + 32);
        } else {
            b.selfRel(rec + 32, verts);
        }

        std::vector<StoredFace> faces;
        for (const CollisionFaceDesc& f : mesh.faces) faces.push_back(storeFace(f, v));
        std::stable_sort(faces.begin(), faces.end(),
                         [](const StoredFace& a, const StoredFace& c) { return a.key < c.key; });
        b.set32(rec + 36, static_cast<uint32_t>(faces.size()));
        size_t faceArray = b.size();
        // Faces with (lowest x, highest x) of (0, 1), (0.5, 4), (2, 3) and (5, 6) get links 0, 0,
        // 1 and 3. The scan stops at the face itself at the latest, as its highest x is not below
        // its key, so the link stays under 256.
        for (size_t i = 0; i < faces.size(); ++i) {
            const StoredFace& f = faces[i];
            // The first face that reaches this face's key with its largest
            // x: no face before it can meet a box this face's key meets.
            size_t link = 0;
            while (faces[link].maxX < f.key) ++link;
            b.put8(f.corner[0]);
            b.put8(f.corner[1]);
            b.put8(f.corner[2]);
            b.put8(static_cast<uint8_t>(link));
            // Two bits per code, from the low end: lowest x, lowest y, lowest z, highest x.
            // Corners 0, 2, 1, 1 give 0 + 8 + 16 + 64 = 0x58.
            b.put8(static_cast<uint8_t>(
                extremeCorner(f, v, 0, false) | extremeCorner(f, v, 1, false) << 2 |
                extremeCorner(f, v, 2, false) << 4 | extremeCorner(f, v, 0, true) << 6));
            b.put8(static_cast<uint8_t>(extremeCorner(f, v, 1, true) |
                                        extremeCorner(f, v, 2, true) << 2 | f.classFlags));
            b.put16(0);
        }
        if (faces.empty()) {
            b.selfRelNull(rec + 40);
        } else {
            b.selfRel(rec + 40, faceArray);
        }
    }
    return b;
}

std::vector<CollisionMeshDesc> splitIntoMeshes(const std::vector<bent::Vec3f>& corners,
                                               uint32_t classBits, int maxFaces) {
    if (maxFaces < 1 || maxFaces > static_cast<int>(kMaxIndexed))
        bent::die("Collision section: meshes hold 1 to 256 faces, not %d.", maxFaces);
    std::vector<CollisionMeshDesc> out;
    // Positions already in the current mesh, by exact value, with their vertex index; cleared when
    // a mesh is begun, since indices hold for one mesh only.
    std::map<std::tuple<float, float, float>, uint8_t> shared;
    // One or two corners left over at the end are dropped.
    size_t triangles = corners.size() / 3;
    for (size_t t = 0; t < triangles; ++t) {
        // Corners the current mesh lacks. A new position repeated within the triangle counts
        // twice, so the total can be too high but not too low: a mesh may be closed early, yet an
        // index past 255 cannot arise.
        int fresh = 0;
        if (!out.empty()) {
            for (int c = 0; c < 3; ++c) {
                const bent::Vec3f& p = corners[3 * t + c];
                fresh += shared.count(std::make_tuple(p.x, p.y, p.z)) == 0;
            }
        }
        if (out.empty() || out.back().faces.size() == static_cast<size_t>(maxFaces) ||
            out.back().vertices.size() + fresh > kMaxIndexed) {
            out.emplace_back();
            out.back().classBits = classBits;
            shared.clear();
        }
        CollisionMeshDesc& mesh = out.back();
        CollisionFaceDesc f{};
        for (int c = 0; c < 3; ++c) {
            const bent::Vec3f& p = corners[3 * t + c];
            auto it = shared.find(std::make_tuple(p.x, p.y, p.z));
            if (it == shared.end()) {
                uint8_t index = static_cast<uint8_t>(mesh.vertices.size());
                it = shared.emplace(std::make_tuple(p.x, p.y, p.z), index).first;
                mesh.vertices.push_back(p);
            }
            f.corner[c] = it->second;
        }
        mesh.faces.push_back(f);
    }
    return out;
}

}  // namespace reswrite
