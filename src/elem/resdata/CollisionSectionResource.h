#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/geometry/OrientedBoundingBox.h"
#include "elem/bent/math/DualMat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/resdata/AABBTree.h"
#include "elem/resdata/TwigCollisionResult.h"

namespace twig {

// One triangle of a collision mesh: three vertex indices, the link of the
// face-range lookup, and which corner holds each extreme of its box. A view
// over 8 big-endian bytes.
class CollisionFace {
public:
    static constexpr unsigned kSize = 8;
    // Face classes that the box and sphere queries can be told to skip.
    static constexpr unsigned kClassFlags = 0x70;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    unsigned getCorner(int i) const { return bytes()[i]; }
    unsigned getLink() const { return bytes()[3]; }
    // The corner (0-2) holding an extreme: code 0-2 the minimum x, y, z and
    // 3-5 the maximum x, y, z.
    unsigned getBoundsCorner(int code) const {
        unsigned bits = bent::loadBE16(bytes() + 4);
        static const uint8_t shift[6] = {8, 10, 12, 14, 0, 2};
        return (bits >> shift[code]) & 3;
    }
    unsigned getClassFlags() const { return bytes()[5] & kClassFlags; }

    // The face's box from its bounds codes, the corners passed in order.
    bent::BoundingBox boundingBox(const bent::Vec3f* corners) const;

protected:
    CollisionFace() = default;
};

// A triangle mesh of a collision section: class bits, vertices and faces
// sorted by the x of their corner 0. A view over 44 big-endian bytes.
class CollisionMesh {
public:
    static constexpr unsigned kSize = 44;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint32_t getClassBits() const { return bent::loadBE32(bytes() + 24); }
    const uint8_t* getVertices() const {
        return static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 32));
    }
    int getFaceCount() const { return bent::loadBES32(bytes() + 36); }
    const CollisionFace* getFaces() const {
        return static_cast<const CollisionFace*>(bent::loadSelfRel(bytes() + 40));
    }
    const CollisionFace* getFace(int i) const {
        return reinterpret_cast<const CollisionFace*>(reinterpret_cast<const uint8_t*>(getFaces()) +
                                                      CollisionFace::kSize * i);
    }
    bent::Vec3f getVertex(unsigned i) const {
        const uint8_t* v = getVertices() + 12 * i;
        return bent::Vec3f(bent::loadBEF32(v), bent::loadBEF32(v + 4), bent::loadBEF32(v + 8));
    }
    void getCorners(const CollisionFace* face, bent::Vec3f* corners) const {
        for (int c = 0; c < 3; ++c) corners[c] = getVertex(face->getCorner(c));
    }

    // Faces are sorted along this axis (x) by their corner 0.
    static int getFaceSortAxis() { return 0; }
    float getFaceKey(int i) const {
        return bent::loadBEF32(getVertices() + 12 * getFace(i)->getCorner(0));
    }
    // The first face in [lo, hi) whose key exceeds key.
    int findFace(float key, int lo, int hi) const;
    // The faces [first, last) whose x-range can meet the box.
    void findFaceRange(const bent::Vec3f& min, const bent::Vec3f& max, int* first, int* last) const;

protected:
    CollisionMesh() = default;
};

// The static collision of a level or a platform ("tern"): triangle meshes
// under a box tree, read in place. Queries return nonzero on a hit; a miss
// leaves the result unchanged except where stated.
class CollisionSectionResource {
public:
    static constexpr unsigned kHeaderSize = 36;

    static const CollisionSectionResource* at(const void* bytes) {
        return static_cast<const CollisionSectionResource*>(bytes);
    }

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    const CollisionMesh* getMesh(unsigned i) const {
        return reinterpret_cast<const CollisionMesh*>(
            static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 4)) + CollisionMesh::kSize * i);
    }
    const AABBTree* getTree() const {
        return static_cast<const AABBTree*>(bent::loadSelfRel(bytes() + 8));
    }
    void getExtents(bent::BoundingBox* out) const;

    // A sphere swept from from to to in a query frame; xf.mat takes the
    // section's frame to the query frame and xf.inv back. The contact is
    // in the query frame.
    int collideMovingSphere(const bent::Vec3f& from, const bent::Vec3f& to, float radius,
                            const bent::DualMat4f& xf, TwigCollisionResult* out,
                            unsigned int mask) const;
    // The nearest front face met by the segment, in the section's frame.
    int collideSegment(const bent::Vec3f& a, const bent::Vec3f& b, TwigCollisionResult* out,
                       unsigned int mask) const;
    // A box in a query frame (xf as above): the first face whose transformed
    // corners span a range that meets the box on every axis.
    int collideBox(const bent::BoundingBox& box, const bent::DualMat4f& xf,
                   TwigCollisionResult* out, unsigned int mask) const;
    // A box in the section's frame; exact triangle-box overlap.
    int collideBox(const bent::BoundingBox& box, TwigCollisionResult* out, unsigned int mask) const;
    int collideSphere(const bent::Vec3f& centre, float radius, TwigCollisionResult* out,
                      unsigned int mask) const;
    // From the nearest face above p within 10000 units: 1 when its front
    // faces down (p is inside), -1 when it faces up, 0 when there is none.
    int containsPoint(const bent::Vec3f& p, TwigCollisionResult* out, unsigned int mask) const;

    // The tree's candidate meshes.
    unsigned getMeshes(const bent::BoundingBox& box,
                       bent::StackArray<const CollisionMesh*>& out) const;
    unsigned getMeshes(const bent::OrientedBoundingBox& box,
                       bent::StackArray<const CollisionMesh*>& out) const;

    // Checks, once at load, that every offset and index a query follows
    // (tree nodes and links, meshes, faces, vertices, bounds codes) stays
    // inside the size bytes of the section. Returns what is wrong, or null.
    static const char* findFault(const void* data, size_t size);
    // The same, fatal on a fault.
    static void validate(const void* data, size_t size);

protected:
    CollisionSectionResource() = default;
};

}  // namespace twig
