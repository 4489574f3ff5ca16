/*
 * Writes collision sections and reads the raw big-endian bytes back through Section, which follows
 * the stored offsets to the tree, the meshes, their faces and vertices. The tests check what a
 * lookup leans on: the order, links and bounds codes of the faces in a mesh, and the tree of boxes
 * over the meshes. They also check the limits set by byte indices and the splitting of a long
 * triangle list into meshes that keep them.
 */
#include "reswrite/CollisionWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "elem/bent/data/BigEndian.h"
#include "support/DieTrap.h"

namespace {

using bent::Vec3f;
using reswrite::CollisionFaceDesc;
using reswrite::CollisionMeshDesc;

// Reads the written bytes back as the format describes them.
struct Section {
    explicit Section(const reswrite::Blob& b) : bytes(b.bytes) {}

    const uint8_t* at(size_t o) const { return bytes.data() + o; }
    // Offsets are signed and count from the field that holds them, not from the section's start: a
    // field at 8 that holds 100 leads to byte 108.
    size_t target(size_t field) const {
        return field + static_cast<size_t>(bent::loadBES32(at(field)));
    }
    size_t tree() const { return target(8); }
    uint32_t nodeCount() const { return bent::loadBE32(at(tree())); }
    // Nodes of 56 bytes follow the four-byte count, so node 1 starts 60 bytes into the tree. A
    // node holds two boxes of 24 bytes, the child indices at 48 and 50 and the flags at 52.
    size_t node(unsigned i) const { return tree() + 4 + 56 * i; }
    // In a mesh's 44 bytes the class bits lie at 24, the vertex offset at 32, the face count at 36
    // and the face offset at 40.
    size_t mesh(unsigned i) const { return target(4) + 44 * i; }
    int faceCount(unsigned m) const { return bent::loadBES32(at(mesh(m) + 36)); }
    // Eight bytes a face: three corner indices, the link at 3, then bounds codes and class flags
    // packed into bytes 4 and 5.
    size_t face(unsigned m, int f) const { return target(mesh(m) + 40) + 8 * f; }
    Vec3f vertex(unsigned m, unsigned v) const {
        const uint8_t* p = at(target(mesh(m) + 32) + 12 * v);
        return Vec3f(bent::loadBEF32(p), bent::loadBEF32(p + 4), bent::loadBEF32(p + 8));
    }
    // Corners are stored as single bytes, which is why a mesh can name at most 256 vertices.
    Vec3f corner(unsigned m, int f, int c) const { return vertex(m, *at(face(m, f) + c)); }
    // at4 is the byte where the box starts, not a node or mesh index; k 0 reads its lowest x and k
    // 3 its highest.
    float box(size_t at4, int k) const { return bent::loadBEF32(at(at4 + 4 * k)); }

    std::vector<uint8_t> bytes;
};

CollisionMeshDesc scatteredMesh() {
    CollisionMeshDesc m;
    m.classBits = 0x5;
    // Faces out of x order, with their lowest x in different corners.
    m.vertices = {Vec3f(5, 0, 0), Vec3f(6, 1, 0),  Vec3f(9, 0, 2),  Vec3f(0, 0, 1),
                  Vec3f(1, 2, 0), Vec3f(12, 3, 4), Vec3f(2, 5, -1), Vec3f(3, -2, 0)};
    // The lowest x of these faces is 5, 0, 2 and 2, held by corners 0, 2, 0 and 2, so the writer
    // has to reorder the faces and also turn two of them. Each face has a flag value of its own,
    // which lets the test tell them apart after sorting.
    m.faces = {{{0, 1, 2}, 0x10}, {{4, 5, 3}, 0}, {{6, 7, 2}, 0x40}, {{1, 5, 6}, 0x20}};
    return m;
}

TEST(CollisionWriter, FacesAreSortedLinkedAndCodedAsTheLookupNeeds) {
    CollisionMeshDesc desc = scatteredMesh();
    Section s(reswrite::makeCollisionSection({desc}));
    ASSERT_EQ(s.faceCount(0), 4);
    EXPECT_EQ(bent::loadBE32(s.at(s.mesh(0) + 24)), 0x5u);

    std::multiset<uint8_t> classes;
    float previousKey = -1e30f;
    for (int f = 0; f < 4; ++f) {
        Vec3f c[3] = {s.corner(0, f, 0), s.corner(0, f, 1), s.corner(0, f, 2)};
        // Corner 0 holds the lowest x, and the keys ascend.
        EXPECT_LE(c[0].x, c[1].x);
        EXPECT_LE(c[0].x, c[2].x);
        EXPECT_GE(c[0].x, previousKey);
        previousKey = c[0].x;
        // Each stored face is one of the given faces with its winding.
        Vec3f n = bent::cross(c[1] - c[0], c[2] - c[0]);
        bool matched = false;
        for (const CollisionFaceDesc& g : desc.faces) {
            Vec3f d[3] = {desc.vertices[g.corner[0]], desc.vertices[g.corner[1]],
                          desc.vertices[g.corner[2]]};
            // Turning a face's corners round leaves this cross product as it is, while reversing
            // the winding changes its sign. So a turned face still matches and a flipped one does
            // not.
            if (bent::cross(d[1] - d[0], d[2] - d[0]) == n &&
                std::find(std::begin(d), std::end(d), c[0]) != std::end(d)) {
                matched = true;
                EXPECT_EQ(*s.at(s.face(0, f) + 5) & 0x70, g.classFlags);
            }
        }
        EXPECT_TRUE(matched) << "face " << f;
        classes.insert(*s.at(s.face(0, f) + 5) & 0x70);

        // The link: the first face whose largest x reaches this key.
        unsigned link = *s.at(s.face(0, f) + 3);
        // A face reaches its own lowest x, so the link can never lie past the face itself. In this
        // mesh the face sorted first spans x 0 to 12, beyond every key, so 0 is the right link for
        // all four.
        EXPECT_LE(link, static_cast<unsigned>(f));
        auto maxX = [&](int g) {
            return std::max({s.corner(0, g, 0).x, s.corner(0, g, 1).x, s.corner(0, g, 2).x});
        };
        for (unsigned g = 0; g < link; ++g) EXPECT_LT(maxX(g), c[0].x);
        EXPECT_GE(maxX(link), c[0].x);

        // Bounds codes name the corners of each extreme.
        uint8_t b4 = *s.at(s.face(0, f) + 4), b5 = *s.at(s.face(0, f) + 5);
        // Two bits name a corner: byte 4 gives the lowest x, y and z and the highest x, from the
        // low bits up, and byte 5 the highest y and z. A byte 4 of 0x90 puts the lowest x and y in
        // corner 0, the lowest z in corner 1 and the highest x in corner 2.
        int codes[6] = {b4 & 3, (b4 >> 2) & 3, (b4 >> 4) & 3, b4 >> 6, b5 & 3, (b5 >> 2) & 3};
        for (int axis = 0; axis < 3; ++axis) {
            float lo = std::min({c[0][axis], c[1][axis], c[2][axis]});
            float hi = std::max({c[0][axis], c[1][axis], c[2][axis]});
            // Coordinates are compared, not corner numbers, because corners can tie: the first
            // given face has z 0 in two of them, and either code would be right.
            EXPECT_EQ(c[codes[axis]][axis], lo);
            EXPECT_EQ(c[codes[3 + axis]][axis], hi);
        }
    }
    // With one flag value per face, this shows that no face was lost or written twice.
    EXPECT_EQ(classes, (std::multiset<uint8_t>{0, 0x10, 0x20, 0x40}));
}

TEST(CollisionWriter, TreeHoldsEveryMeshOnceUnderBoxesThatContainIt) {
    std::vector<CollisionMeshDesc> meshes;
    for (int i = 0; i < 7; ++i) {
        CollisionMeshDesc m;
        float x = 10.0f * i;
        m.vertices = {Vec3f(x, 0, 0), Vec3f(x + 1, 0, 0), Vec3f(x, 1, 0)};
        m.faces = {{{0, 1, 2}, 0}};
        meshes.push_back(m);
    }
    Section s(reswrite::makeCollisionSection(meshes));
    ASSERT_EQ(s.nodeCount(), 6u);  // a branch per join of seven leaves
    std::multiset<unsigned> leaves;
    for (unsigned n = 0; n < s.nodeCount(); ++n) {
        uint8_t flags = *s.at(s.node(n) + 52);
        for (int k = 0; k < 2; ++k) {
            unsigned child = bent::loadBE16(s.at(s.node(n) + 48 + 2 * k));
            // The flag decides what the child index means: a mesh when it is set, another node of
            // the tree when it is not.
            bool leaf = flags & (k == 0 ? 0x4 : 0x8);
            if (!leaf) {
                EXPECT_GT(child, n) << "children follow their parent";
                continue;
            }
            leaves.insert(child);
            size_t box = s.node(n) + 24 * k;
            // Mesh i spans x from 10i to 10i + 1, so a box paired with the wrong mesh shows up:
            // child 3 needs 30 to 31.
            EXPECT_EQ(s.box(box, 0), 10.0f * child);
            EXPECT_EQ(s.box(box, 3), 10.0f * child + 1);
        }
    }
    EXPECT_EQ(leaves, (std::multiset<unsigned>{0, 1, 2, 3, 4, 5, 6}));
    // Extents: the union of every mesh.
    EXPECT_EQ(s.box(12, 0), 0.0f);
    EXPECT_EQ(s.box(12, 3), 61.0f);
}

TEST(CollisionWriter, OneMeshHangsUnderARootWithoutASecondChild) {
    Section s(reswrite::makeCollisionSection({scatteredMesh()}));
    ASSERT_EQ(s.nodeCount(), 1u);
    EXPECT_EQ(*s.at(s.node(0) + 52), 0x14);
    // The missing child's box is empty, so no query meets it.
    EXPECT_GT(s.box(s.node(0) + 24, 0), s.box(s.node(0) + 24, 3));

    Section none(reswrite::makeCollisionSection({}));
    EXPECT_EQ(none.nodeCount(), 0u);
}

TEST(CollisionWriter, MeshesBeyondTheByteIndicesAreRefused) {
    CollisionMeshDesc big;
    // One more than a byte index can reach. The mesh has no faces, so the vertex count alone has
    // to raise the error.
    big.vertices.resize(257);
    auto msg = catchDie([&] { reswrite::makeCollisionSection({big}); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Collision section: mesh 0 has more than 256 vertices or faces.");

    CollisionMeshDesc missing;
    missing.vertices = {Vec3f(), Vec3f(1, 0, 0)};
    missing.faces = {{{0, 1, 2}, 0}};
    // The good mesh goes first so that the message has to carry the failing mesh's own index, 1,
    // and not simply 0.
    msg = catchDie([&] { reswrite::makeCollisionSection({scatteredMesh(), missing}); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Collision section: mesh 1 names vertex 2 of 2.");
}

TEST(CollisionWriter, SplittingSharesCornersAndKeepsTheLimits) {
    // A strip of 300 quads: 600 triangles over 602 distinct corners.
    std::vector<Vec3f> corners;
    for (int i = 0; i < 300; ++i) {
        Vec3f a(float(i), 0, 0), b(float(i + 1), 0, 0), c(float(i + 1), 1, 0), d(float(i), 1, 0);
        // Six corners a quad, 1800 in all, with nothing shared yet: the splitter has to find the
        // equal points itself.
        corners.insert(corners.end(), {a, b, c, a, c, d});
    }
    std::vector<CollisionMeshDesc> meshes = reswrite::splitIntoMeshes(corners, 0x8, 256);
    size_t faces = 0;
    for (const CollisionMeshDesc& m : meshes) {
        EXPECT_LE(m.faces.size(), 256u);
        EXPECT_LE(m.vertices.size(), 256u);
        EXPECT_EQ(m.classBits, 0x8u);
        faces += m.faces.size();
    }
    EXPECT_EQ(faces, 600u);
    // A run of n quads needs 2n + 2 vertices, so 127 quads use up 256. That leaves 346 faces, too
    // many for one more mesh of 256.
    ASSERT_EQ(meshes.size(), 3u);
    // The first mesh fills its 256 vertices with 127 quads of shared corners.
    EXPECT_EQ(meshes[0].vertices.size(), 256u);
    EXPECT_EQ(meshes[0].faces.size(), 254u);
}

}  // namespace
